[__META__]
Guid={A11CE000-0000-4000-8000-000000000001}
[1]
Date=5/03/2004 2:15:00 PM
Comment=first card
Elevation=12.5
Rearsight=-1.25
Foresight=3.6
Range=Old Scores
Form=Match
Guid={A11CE000-0000-4000-8000-0000000000A1}
SightersDone=1
A=10, -20
B=0, 5
D=40, 40
Call-A=high
1=3, 4
2=-7, 12
3=
Call-2=left
[2]
Date=6/03/2004 9:00:00 AM
Range=Gone
Form=Match
1=1, 1
[1078000000000000]
Date=7/03/2004 10:30:00 AM
Range=Gappy
Form=Match
1=0, 0
