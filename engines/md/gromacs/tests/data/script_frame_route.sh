#!/bin/bash

set -v
set +v
echo "***************************************"
echo "***         GROMACS START           ***"
echo "***************************************"
set -v
mkdir -p system_gmx_tmp
cp /data/my\ run/system.top system_gmx_tmp/gmx_tmp.top
cp /data/my\ run/system.gro system_gmx_tmp/gmx_tmp_mdrun.gro
cp /data/my\ run/system.gro system_gmx_tmp/input.gro
if [ ! -d system_gmx_tmp ]; then
 echo "Error : Failed to enter the working folder."
 sleep 5
 exit 11
fi
set -v
cd system_gmx_tmp || exit 11
set +v
echo 
echo "********** Make MDP File *************"
echo 
set -v
cat > gmx_tmp.mdp <<'EOF'
integrator   = steep
dt           = 0.002
nsteps       = 5000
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
echo "********** Make MDP File *************"
echo 
set -v
cat > gmx_tmp.mdp <<'EOF'
integrator   = steep
dt           = 0.002
nsteps       = 5000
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
rm -f gmx_tmp_mdrun.tpr
set -v
gmx grompp -f gmx_tmp.mdp -c gmx_tmp_mdrun.gro -p gmx_tmp.top -o gmx_tmp_mdrun.tpr -maxwarn 10
rc=$?
set +v
if [ $rc -ne 0 -o ! -f gmx_tmp_mdrun.tpr ]; then
 echo 
 echo "Error : Failed to make the TPR file with grompp."
 sleep 5
 exit 12
fi
echo 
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
