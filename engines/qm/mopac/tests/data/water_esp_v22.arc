

                     SUMMARY OF  PM6 CALCULATION

                                                       MOPAC v22.0.6 Linux
                                                       Thu Dec 17 07:40:15 2026

           Empirical Formula: H2 O  =     3 atoms

 PM6 1SCF ESP GRAPHF
 water
 test


     1SCF WAS SPECIFIED, SO BFGS WAS NOT USED                 
     SCF FIELD WAS ACHIEVED                                   

          HEAT OF FORMATION       =        -54.20421 KCAL/MOL =    -226.79041 KJ/MOL
          DIPOLE                  =          2.11607 DEBYE   POINT GROUP:  C2v 
          NO. OF FILLED LEVELS    =          4
          IONIZATION POTENTIAL    =         11.833811 EV
          HOMO LUMO ENERGIES (EV) =        -11.834  4.047
          MOLECULAR WEIGHT        =         18.0152
          COSMO AREA              =         42.49 SQUARE ANGSTROMS
          COSMO VOLUME            =         25.19 CUBIC ANGSTROMS

          MOLECULAR DIMENSIONS (Angstroms)

            Atom       Atom       Distance
            H     3    H     2     1.51398
            H     2    O     1     0.58596
            O     1    H     2     0.00000
          SCF CALCULATIONS        =          1
          WALL-CLOCK TIME         =      0.039 SECONDS
          COMPUTATION TIME        =      0.017 SECONDS


          FINAL GEOMETRY OBTAINED
 PM6 1SCF ESP GRAPHF
 water
 test
  O     0.00000000 +1   0.00000000 +1   0.00000000 +1
  H     0.95700000 +1   0.00000000 +1   0.00000000 +1
  H    -0.24000000 +1   0.92700000 +1   0.00000000 +1

