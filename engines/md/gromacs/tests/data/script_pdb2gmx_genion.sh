#!/bin/bash

set -v
dir=dipeptide_gmx_tmp
if [ -d "$dir" ];
then
  for i in `seq 1 100`;
  do
    if [ ! -d "$dir$i" ];
    then
      set -v
      cp -r "$dir" "$dir$i";
      set +v
      break
    fi
  done
fi

set +v
echo "***************************************"
echo "***         GROMACS START           ***"
echo "***************************************"
set -v
mkdir -p dipeptide_gmx_tmp
cd       dipeptide_gmx_tmp || exit 1
rm -rf gmx_tmp* posre.itp genion.log mdout.mdp \#*
cp ../dipeptide.pdb gmx_tmp.pdb
chmod 644 gmx_tmp.pdb
set +v
if [ ! -f gmx_tmp.pdb ]; then
 echo "Error : Failed copy input file."
 sleep 5
 exit 1
fi
set -v
echo 
echo "************** pdb2gmx ****************"
echo 
echo 
set -v
rm -f gmx_tmp.gro gmx_tmp.top
gmx pdb2gmx -o gmx_tmp.gro -p gmx_tmp.top -f gmx_tmp.pdb -ignh -ff amber99sb-ildn -water tip3p
rc=$?
set +v
if [ $rc -ne 0 -o ! -f gmx_tmp.gro ]; then
 echo "Error : Failed to make the gro file with pdb2gmx."
 sleep 5
 exit 3
fi
if [ ! -f gmx_tmp.top ]; then
 echo "Error : Failed to make the topology file with pdb2gmx."
 sleep 5
 exit 4
fi
echo 
echo "************* editconf ***************"
echo 
echo 
set -v
rm -f gmx_tmp_box.gro
gmx editconf -f gmx_tmp.gro -o gmx_tmp_box.gro -bt cubic -d 1.5
rc=$?
set +v
if [ $rc -ne 0 -o ! -f gmx_tmp_box.gro ]; then
 echo "Error : Failed to make simulation box with editconf."
 sleep 5
 exit 5
fi
echo 
echo "************** solvate ****************"
echo 
set -v
cp -f gmx_tmp_box.gro gmx_tmp_water.gro
set +v
echo 
set -v
rm -f gmx_tmp_water_tmp.gro
gmx solvate -p gmx_tmp.top -cp gmx_tmp_water.gro -o gmx_tmp_water_tmp.gro -cs spc216.gro
rc=$?
set +v
if [ $rc -ne 0 -o ! -f gmx_tmp_water_tmp.gro ]; then
 echo "Error : Failed to solvate."
 sleep 5
 exit 6
fi
set -v
mv -f gmx_tmp_water_tmp.gro gmx_tmp_water.gro
set +v
echo 
echo "********** Make MDP File *************"
echo 
set -v
cat > gmx_tmp.mdp <<'EOF'
integrator   = md
dt           = 0.002
nsteps       = 20
emtol        = 100.0
emstep       = 0.01
pbc          = xyz
coulombtype  = PME
rcoulomb     = 1.2
vdwtype      = Cut-off
rvdw-switch  = 1.0
rvdw         = 1.2
tcoupl       = berendsen
tc-grps      = System
tau-t        = 1.0
ref-t        = 300.0
pcoupl       = no
tau-p        = 1.0
compressibility = 4.5e-5
ref-p        = 1.0
refcoord-scaling = no
constraints  = hbonds
constraint-algorithm = LINCS
nstxout      = 10
nstvout      = 100
nstenergy    = 100
nstxout-compressed = 0
nstlist      = 10
ns-type      = grid
cutoff-scheme = Verlet
verlet-buffer-tolerance = 0.005
rlist        = 1
fourier-nx   = 32
fourier-ny   = 32
fourier-nz   = 32
pme-order    = 4
ewald-rtol   = 1e-5
DispCorr     = No
lincs-order  = 4
lincs-iter   = 1
shake-tol    = 0.0001
define       = 
print-nose-hoover-chain-variables = yes

EOF
set +v
echo 
echo "************** grompp ****************"
echo 
set -v
cp -f gmx_tmp_water.gro gmx_tmp_grompp.gro
set +v
echo 
set -v
rm -f gmx_tmp.tpr
gmx grompp -f gmx_tmp.mdp -c gmx_tmp_grompp.gro -p gmx_tmp.top -o gmx_tmp.tpr -maxwarn 1 2>&1 | tee gmx_tmp_grompp.log
rc=${PIPESTATUS[0]}
set +v
if [ $rc -ne 0 -o ! -f gmx_tmp.tpr ]; then
 echo "Error : Failed to make the TPR file with grompp."
 sleep 5
 exit 8
fi
if [ `grep -c "^WARNING [0-9]" gmx_tmp_grompp.log` -gt `grep -c "system with net charge" gmx_tmp_grompp.log` ]; then
 rm -f gmx_tmp.tpr
 echo "Error : grompp warned of more than the net charge genion is to remove."
 sleep 5
 exit 8
fi
echo 
echo "************** genion ****************"
echo 
set -v
rm -f gmx_tmp_ion.gro
echo SOL | gmx genion -s gmx_tmp.tpr -o gmx_tmp_ion.gro -p gmx_tmp.top -neutral -conc 0.15 -pname NA -nname CL
rc=$?
set +v
if [ $rc -ne 0 -o ! -f gmx_tmp_ion.gro ]; then
 echo "Error : Failed to add ion with genion."
 sleep 5
 exit 9
fi
echo 
echo "************** grompp ****************"
echo 
echo 
set -v
rm -f gmx_tmp_ion.tpr
gmx grompp -f gmx_tmp.mdp -c gmx_tmp_ion.gro -p gmx_tmp.top -o gmx_tmp_ion.tpr -maxwarn 10
rc=$?
set +v
if [ $rc -ne 0 -o ! -f gmx_tmp_ion.tpr ]; then
 echo "Error : Failed to make the TPR file with grompp."
 sleep 5
 exit 10
fi
set -v
cp -f gmx_tmp_ion.tpr gmx_tmp_mdrun.tpr
set +v
echo 
echo "************** mdrun *****************"
echo 
set -v
gmx mdrun -deffnm gmx_tmp_mdrun -nt 1 -v
rc=$?
set +v
if [ $rc -ne 0 ]; then
 echo
 echo "Error : Failed to run Gromacs with mdrun."
 sleep 5
 exit 11
fi
echo
echo
echo 
echo "************** editconf **************"
echo 
for GROFILE in gmx_tmp_*.gro
do
 PDBFILE=${GROFILE%gro}pdb
 echo "gmx editconf -f $GROFILE -o $PDBFILE"
 gmx editconf -f $GROFILE -o $PDBFILE
 echo 
 if [ ! -f $PDBFILE ]; then
  echo "Error : Failed to convert the GRO file to PDB."
  sleep 5
  exit 12
 else
  awk '{
   atom = substr($0,1,6);
   res  = substr($0,18,3);
   if(atom=="ATOM  "){
    if(res=="MOL"||res=="UNK"||res=="SOL"||res==" NA"||res==" CL"){
     sub("ATOM  ","HETATM",$0);
    }
    if(res=="SOL"){
     sub("HW1","H1 ",$0);
     sub("HW2","H2 ",$0);
     sub("OW ","O  ",$0);
    }
   }
   print $0;
  }' $PDBFILE > $PDBFILE.temp
  mv $PDBFILE.temp $PDBFILE
 fi
done
echo 
echo "************** make_ndx ***************"
echo 
if [ -f gmx_tmp_mdrun.gro ]; then
 echo 
 echo "echo q | gmx make_ndx -f gmx_tmp_mdrun.gro -o gmx_tmp_mdrun.ndx"
echo q | gmx make_ndx -f gmx_tmp_mdrun.gro -o gmx_tmp_mdrun.ndx
 if [ $? -ne 0 ]; then
  echo 
  echo "Error : Failed to make NDX file."
  sleep 5
  exit 14
 fi
 echo 
fi
set -v
mv gmx_tmp_mdrun.trr gmx_tmp_mdrun_tmp.trr
echo 0 | gmx trjconv -pbc nojump -s gmx_tmp_mdrun.tpr -f gmx_tmp_mdrun_tmp.trr -o gmx_tmp_mdrun.trr
rc=$?
set +v
if [ $rc -ne 0 -o ! -f gmx_tmp_mdrun.trr ]; then
 echo "Error : trjconv failed."
 sleep 5
 exit 17
fi
rm -f gmx_tmp_mdrun_tmp.trr
set -v
echo 0 | gmx trjconv -dump 1e10 -s gmx_tmp_mdrun.tpr -f gmx_tmp_mdrun.trr -o gmx_tmp_mdrun_last_frame.gro
rc=$?
set +v
if [ $rc -ne 0 -o ! -f gmx_tmp_mdrun_last_frame.gro ]; then
 echo "Error : trjconv failed."
 sleep 5
 exit 18
fi
mv -f gmx_tmp_mdrun_last_frame.gro gmx_tmp_mdrun.gro
echo "***************************************"
echo "***         GROMACS END             ***"
echo "***************************************"
sleep 5
exit 0
