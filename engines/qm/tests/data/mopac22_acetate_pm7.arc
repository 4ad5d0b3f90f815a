

                     SUMMARY OF  PM7 CALCULATION

                                                       MOPAC v22.0.6 Linux
                                                       Thu Dec 17 22:51:46 2026

           Empirical Formula: C2 H3 O2  =     7 atoms

 PM7 CHARGE=-1 PRECISE
 acetate anion



     GEOMETRY OPTIMISED USING EIGENVECTOR FOLLOWING (EF).     
     SCF FIELD WAS ACHIEVED                                   

          HEAT OF FORMATION       =       -126.73901 KCAL/MOL =    -530.27601 KJ/MOL
          GRADIENT NORM           =          0.03749          =       0.01417 PER ATOM
          DIPOLE                  =          4.04070 DEBYE   POINT GROUP:  Cs  
          NO. OF FILLED LEVELS    =         12
          CHARGE ON SYSTEM        =         -1
          IONIZATION POTENTIAL    =          4.199733 EV
          HOMO LUMO ENERGIES (EV) =         -4.200  7.991
          MOLECULAR WEIGHT        =         59.0445
          COSMO AREA              =         89.52 SQUARE ANGSTROMS
          COSMO VOLUME            =         71.76 CUBIC ANGSTROMS

          MOLECULAR DIMENSIONS (Angstroms)

            Atom       Atom       Distance
            H     5    O     4     3.26429
            O     3    H     6     2.97813
            O     3    H     7     1.69121
          SCF CALCULATIONS        =         20
          WALL-CLOCK TIME         =      0.016 SECONDS
          COMPUTATION TIME        =      0.015 SECONDS


          FINAL GEOMETRY OBTAINED
 PM7 CHARGE=-1 PRECISE
 acetate anion

  C     0.00994961 +1   0.00270735 +1   0.00000048 +1
  C     1.57265596 +1   0.00218354 +1   0.00000077 +1
  O     2.11419173 +1   1.11519306 +1  -0.00000030 +1
  O     2.10592845 +1  -1.11536561 +1  -0.00000028 +1
  H    -0.35924685 +1   1.02438443 +1  -0.00000026 +1
  H    -0.33930697 +1  -0.52029021 +1   0.88567707 +1
  H    -0.33930695 +1  -0.52029046 +1  -0.88567879 +1

