[1078000000000001]
Date=8/03/2004 11:00:00 AM
Comment=Schießen bei Müller – gut
Range=Gappy
Form=Match
1=2, 2
