

                     SUMMARY OF  PM7 CALCULATION

                                                       MOPAC v22.0.6 Linux
                                                       Thu Dec 17 23:23:48 2026

           Empirical Formula: H4 O2  =     6 atoms

 PM7 PRECISE
 water dimer, two fragments



     GEOMETRY OPTIMISED USING EIGENVECTOR FOLLOWING (EF).     
     SCF FIELD WAS ACHIEVED                                   

          HEAT OF FORMATION       =       -122.20842 KCAL/MOL =    -511.32001 KJ/MOL
          GRADIENT NORM           =          0.03980          =       0.01625 PER ATOM
          DIPOLE                  =          2.70204 DEBYE   POINT GROUP:  Cs  
          NO. OF FILLED LEVELS    =          8
          IONIZATION POTENTIAL    =         11.533199 EV
          HOMO LUMO ENERGIES (EV) =        -11.533  3.252
          MOLECULAR WEIGHT        =         36.0304
          COSMO AREA              =         72.54 SQUARE ANGSTROMS
          COSMO VOLUME            =         48.91 CUBIC ANGSTROMS

          MOLECULAR DIMENSIONS (Angstroms)

            Atom       Atom       Distance
            H     5    H     3     3.62310
            H     6    O     1     1.54525
            H     6    O     4     0.70741
          SCF CALCULATIONS        =         48
          WALL-CLOCK TIME         =      0.023 SECONDS
          COMPUTATION TIME        =      0.025 SECONDS


          FINAL GEOMETRY OBTAINED
 PM7 PRECISE
 water dimer, two fragments

  O     0.13291563 +1   0.07382100 +1   0.16569429 +1
  H     1.08687023 +1   0.09056681 +1   0.06561009 +1
  H    -0.20849306 +1   0.52804739 +1  -0.59656136 +1
  O     2.81146387 +1   0.08720045 +1  -0.05976679 +1
  H     3.16012821 +1   0.49435326 +1   0.73689472 +1
  H     3.10167702 +1  -0.82751207 +1  -0.02798176 +1

