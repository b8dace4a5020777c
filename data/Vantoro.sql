-- The empty Vantoro database, structure version 3.
-- The build turns this file into the template "Vantoro.db" beside the executable, and the program
-- runs the same statements when it has to create a database without the template.
-- Shooters, forms, ranges and rings are written by column position: keep the column order.

CREATE TABLE IF NOT EXISTS [vantoro] (
  [setting] TEXT,
  [value] TEXT
);
INSERT INTO [vantoro] ([setting], [value])
  SELECT 'version', '3' WHERE NOT EXISTS (SELECT 1 FROM [vantoro] WHERE [setting] = 'version');

CREATE TABLE IF NOT EXISTS [tblShooters] (
  [id] INTEGER PRIMARY KEY,
  [guid] TEXT,
  [name] TEXT
);

CREATE TABLE IF NOT EXISTS [tblForms] (
  [id] INTEGER PRIMARY KEY,
  [guid] TEXT,
  [name] TEXT,
  [sighters] INTEGER,
  [shots] INTEGER
);

-- A range is stored once per GUID: a second insert of the same range meets a constraint error,
-- which the ranges interface turns into an update of the stored one.
CREATE TABLE IF NOT EXISTS [tblRanges] (
  [id] INTEGER PRIMARY KEY,
  [guid] TEXT UNIQUE,
  [name] TEXT,
  [distance] TEXT,
  [measurement] TEXT,
  [width] INTEGER,
  [height] INTEGER,
  [defScoreMajorVal] REAL,
  [defScoreMinorVal] REAL,
  [defScoreDisplay] TEXT,
  [rangeGroup] TEXT,
  [isHidden] INTEGER
);

CREATE TABLE IF NOT EXISTS [tblRangesRings] (
  [id] INTEGER PRIMARY KEY,
  [rangeId] INTEGER,
  [radius] REAL,
  [scoreDisplay] TEXT,
  [scoreMajorVal] REAL,
  [scoreMinorVal] REAL,
  [colourRing] INTEGER,
  [colourBorder] INTEGER
);

CREATE TABLE IF NOT EXISTS [tblRecords] (
  [id] INTEGER PRIMARY KEY,
  [guid] TEXT,
  [shooterGuid] TEXT,
  [rangeGuid] TEXT,
  [formGuid] TEXT,
  [date] INTEGER,
  [comment] TEXT,
  [elevation] REAL,
  [windage] REAL,
  [foresight] REAL,
  [sightersDone] INTEGER,
  [updateStamp] INTEGER
);

CREATE TABLE IF NOT EXISTS [tblRecordsShots] (
  [recordId] INTEGER,
  [number] INTEGER,
  [display] TEXT,
  [isSighter] INTEGER,
  [positionX] INTEGER,
  [positionY] INTEGER,
  [call] TEXT,
  [sightX] REAL,
  [sightY] REAL,
  [isMiss] INTEGER
);

CREATE TABLE IF NOT EXISTS [tblTags] (
  [id] INTEGER PRIMARY KEY,
  [tag] TEXT,
  [value] TEXT
);

CREATE TABLE IF NOT EXISTS [tblRecordsTags] (
  [recordGuid] TEXT,
  [tagId] INTEGER
);

CREATE INDEX IF NOT EXISTS [IDX_tblRecordsShotsRecord] ON [tblRecordsShots]([recordId]  ASC);
CREATE INDEX IF NOT EXISTS [IDX_tblRecordsShotsNumber] ON [tblRecordsShots]([number]  ASC, [isSighter]  ASC);
CREATE INDEX IF NOT EXISTS [IDX_tblRecordsShooter] ON [tblRecords]([shooterGuid]  ASC);
CREATE INDEX IF NOT EXISTS [IDX_tblTagsTag] ON [tblTags]([tag]  ASC);
CREATE INDEX IF NOT EXISTS [IDX_tblTagsValue] ON [tblTags]([value]  ASC);
CREATE UNIQUE INDEX IF NOT EXISTS [IDX_tblTagsTagValue] ON [tblTags]([tag]  ASC,[value]  ASC);
CREATE INDEX IF NOT EXISTS [IDX_tblRecordsTagsRecord] ON [tblRecordsTags]([recordGuid]  ASC);
CREATE UNIQUE INDEX IF NOT EXISTS [IDX_tblRecordsTagsRecordTagId] ON [tblRecordsTags]([recordGuid]  ASC, [tagId]  ASC );
CREATE INDEX IF NOT EXISTS [IDX_tblRecordsTagId] ON [tblRecordsTags]([tagId]  ASC);
CREATE INDEX IF NOT EXISTS [IDX_tblRangesGroup] ON [tblRanges]([rangeGroup]  ASC);
CREATE INDEX IF NOT EXISTS [IDX_tblRangesHidden] ON [tblRanges]([isHidden]  ASC);

CREATE VIEW IF NOT EXISTS [vwRecordTagValues] AS
  SELECT r.recordGuid AS guid, t.tag AS tag, t.value AS value
  FROM [tblTags] t INNER JOIN [tblRecordsTags] r ON t.id = r.tagId
  WHERE t.value <> '';

CREATE VIEW IF NOT EXISTS [vwRangeGroups] AS
  SELECT DISTINCT [rangeGroup] FROM [tblRanges];
