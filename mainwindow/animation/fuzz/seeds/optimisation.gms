 BEGINNING GEOMETRY SEARCH POINT NSERCH=   0 ...
 COORDINATES OF ALL ATOMS ARE (ANGS)
   ATOM   CHARGE       X              Y              Z
 ------------------------------------------------------------
 O           8.0   0.0000000000   0.0000000000   0.1173000000
 H           1.0   0.0000000000   0.7572000000  -0.4692000000
 X           1.0   0.0000000000  -0.7572000000  -0.4692000000

 BEGINNING GEOMETRY SEARCH POINT NSERCH=   1 ...
 COORDINATES OF ALL ATOMS ARE (ANGS)
   ATOM   CHARGE       X              Y              Z
 ------------------------------------------------------------
 O   0.0000000000   0.0000000000   0.1200000000
 COORDINATES OF FRAGMENT MULTIPOLE CENTERS (ANGS)
 MULTIPOLE NAME        X              Y              Z
 ------------------------------------------------------------
 FRAGNAME=CH3CL
 ZC12   2.5000000000   0.0000000000   0.0000000000
 ZCL1   4.2000000000   0.0000000000   0.0000000000
 STEP CPU TIME =  0.1
