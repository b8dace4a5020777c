// Builds the template database: runs the schema statements of a SQL file on a new database file.
// Usage: vantoro-makedb SCHEMA.sql OUTPUT.db
// The output is written beside its final name and renamed into place, so that an interrupted build
// never leaves a half-made template.

#include <sqlite3.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

int main(int argc, char **argv) {
  if (argc != 3) {
    std::cerr << "usage: vantoro-makedb SCHEMA.sql OUTPUT.db\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::cerr << "vantoro-makedb: cannot read " << argv[1] << "\n";
    return 1;
  }
  std::stringstream sql;
  sql << in.rdbuf();

  const std::string output = argv[2];
  const std::string temporary = output + ".tmp";
  std::remove(temporary.c_str());
  sqlite3 *db = nullptr;
  if (sqlite3_open(temporary.c_str(), &db) != SQLITE_OK) {
    std::cerr << "vantoro-makedb: cannot create " << temporary << ": " << sqlite3_errmsg(db) << "\n";
    sqlite3_close(db);
    return 1;
  }
  char *error = nullptr;
  const std::string script = "BEGIN;\n" + sql.str() + "\nCOMMIT;";
  if (sqlite3_exec(db, script.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    std::cerr << "vantoro-makedb: " << argv[1] << ": " << (error ? error : "error") << "\n";
    sqlite3_free(error);
    sqlite3_close(db);
    std::remove(temporary.c_str());
    return 1;
  }
  sqlite3_close(db);
  if (std::rename(temporary.c_str(), output.c_str()) != 0) {
    std::cerr << "vantoro-makedb: cannot rename " << temporary << " to " << output << "\n";
    return 1;
  }
  return 0;
}
