#!/bin/bash

set -v
dir=complex_gmx_tmp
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
mkdir -p complex_gmx_tmp
cd       complex_gmx_tmp || exit 1
rm -rf gmx_tmp* posre.itp genion.log mdout.mdp \#*
cp ../complex.pdb gmx_tmp.pdb
chmod 644 gmx_tmp.pdb
set +v
if [ ! -f gmx_tmp.pdb ]; then
 echo "Error : Failed copy input file."
 sleep 5
 exit 1
fi
set -v
set +v
echo 
echo "***** Dividing PDB and protonate ******"
echo 
set -v
head -n 1 gmx_tmp.pdb > gmx_tmp_protein.pdb
grep "^ATOM" gmx_tmp.pdb >> gmx_tmp_protein.pdb
grep "^TER" gmx_tmp.pdb >> gmx_tmp_protein.pdb
grep -v "^ *$" gmx_tmp.pdb | tail -n 2 >> gmx_tmp_protein.pdb
head -n 1 gmx_tmp.pdb > gmx_tmp_ligand.pdb
grep "^HETATM" gmx_tmp.pdb >> gmx_tmp_ligand.pdb
grep -v "^ *$" gmx_tmp.pdb | tail -n 2 >> gmx_tmp_ligand.pdb
babel -ipdb gmx_tmp_ligand.pdb -omol2 gmx_tmp.mol2 -h
mv gmx_tmp_protein.pdb gmx_tmp.pdb
set +v
echo 
echo "*************** Acpype ****************"
echo 
set -v
acpype.py -i gmx_tmp.mol2 -c bcc -n -1 -k "qm_theory='AM1', grms_tol=0.0002, tight_p_conv=1, scfconv=1.d-8"
set +v
echo 
if [ ! -f gmx_tmp.acpype/gmx_tmp_GMX.itp ]; then
 echo "Error : Failed to make top file with acpype."
 sleep 5
 exit 2
fi
set -v
cp -f gmx_tmp.acpype/gmx_tmp_GMX.gro gmx_tmp.gro
sed -i -e "s/gmx_tmp_GMX/gmx_tmp/g" gmx_tmp.gro
cp -f gmx_tmp.acpype/gmx_tmp_GMX.itp gmx_tmp.itp
sed -i -e "s/gmx_tmp_GMX/gmx_tmp/g" gmx_tmp.itp
cp -f gmx_tmp.itp gmx_tmp_ligand.itp
cp -f gmx_tmp.gro gmx_tmp_ligand.gro
set +v
echo 
echo "*********** Make TOP File *************"
echo 
set -v
cat > gmx_tmp.top <<'EOF'
#include "amber99sb-ildn.ff/forcefield.itp"
#include "gmx_tmp.itp"
#include "amber99sb-ildn.ff/tip3p.itp"
#include "amber99sb-ildn.ff/ions.itp"

[ system ]
gmx_tmp

[ molecules ]
 ; Compound        nmols
 gmx_tmp          1
EOF
set +v
echo 
echo "************** pdb2gmx ****************"
echo 
echo 
set -v
gmx pdb2gmx -o gmx_tmp.gro -p gmx_tmp.top -f gmx_tmp.pdb -ignh -ff amber99sb-ildn -water tip3p
set +v
echo 
if [ ! -f gmx_tmp.gro ]; then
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
echo "********* Rebuilding TOP Files ********"
echo 
gmx genrestr -f gmx_tmp_ligand.gro -o posre_gmx_tmp_ligand.itp -fc 1000 1000 1000 <<EOF
0
EOF
sed -n -e "1,/\[ moleculetype \]/p" gmx_tmp.top | grep -v "\[ moleculetype \]" > gmx_tmp.top.tmp
cat <<EOF >> gmx_tmp.top.tmp
#include "gmx_tmp_ligand_1.itp"
EOF
sed -n -e "/\[ moleculetype \]/,/\[ system \]/p" gmx_tmp.top | grep -v "\[ system \]" >> gmx_tmp.top.tmp
cat <<EOF >> gmx_tmp.top.tmp
#include "gmx_tmp_ligand_2.itp"
#ifdef POSRES
#include "posre_gmx_tmp_ligand.itp"
#endif
EOF
sed -n -e "/\[ system \]/,\$p" gmx_tmp.top >> gmx_tmp.top.tmp
echo "gmx_tmp 1" >> gmx_tmp.top.tmp
sed -n -e "1,/\[ moleculetype \]/p" gmx_tmp_ligand.itp | grep -v "\[ moleculetype \]" > gmx_tmp_ligand_1.itp
sed -n -e "/\[ moleculetype \]/,\$p" gmx_tmp_ligand.itp > gmx_tmp_ligand_2.itp
mv gmx_tmp.top gmx_tmp_protein.top
mv gmx_tmp.top.tmp gmx_tmp.top
echo 
echo "********* Rebuilding GRO Files ********"
echo 
NATOM_LIG=`wc -l gmx_tmp_ligand.gro | awk "{print \\$1 - 3}"`
NATOM_PRO=`wc -l gmx_tmp.gro | awk "{print \\$1 - 3}"`
echo "NATOM_PRO:" $NATOM_PRO
echo "NATOM_LIG:" $NATOM_LIG
head -n 1 gmx_tmp.gro > gmx_tmp.gro.tmp
echo `expr $NATOM_PRO + $NATOM_LIG` >> gmx_tmp.gro.tmp
sed -n -e "3,\$p" gmx_tmp.gro | head -n $NATOM_PRO >> gmx_tmp.gro.tmp
sed -n -e "3,\$p" gmx_tmp_ligand.gro | head -n $NATOM_LIG >> gmx_tmp.gro.tmp
tail -n 1 gmx_tmp.gro >> gmx_tmp.gro.tmp
mv gmx_tmp.gro gmx_tmp_protein.gro
mv gmx_tmp.gro.tmp gmx_tmp.gro
echo 
echo "************* editconf ***************"
echo 
echo 
set -v
gmx editconf -f gmx_tmp.gro -o gmx_tmp_box.gro -bt cubic -d 1.5
set +v
echo 
if [ ! -f gmx_tmp_box.gro ]; then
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
set +v
echo 
if [ ! -f gmx_tmp_water_tmp.gro ]; then
 echo "Error : Failed to solvate."
 sleep 5
 exit 6
fi
set -v
mv -f gmx_tmp_water_tmp.gro gmx_tmp_water.gro
set +v
echo 
set -v
rm -f gmx_tmp_water_tmp.gro
cp -f /opt/qv/gmx_solvent/URE.gro .
cp -f /opt/qv/gmx_solvent/URE.itp .
cp -f /opt/qv/gmx_solvent/URE_OPLS.itp .
gmx insert-molecules -try 100 -f gmx_tmp_water.gro -o gmx_tmp_water_tmp.gro -ci URE.gro -nmol 10
set +v
echo 
if [ ! -f gmx_tmp_water_tmp.gro ]; then
 echo "Error : Failed to solvate."
 sleep 5
 exit 6
fi
set -v
n0=`awk 'NR==2' gmx_tmp_water.gro`
n1=`awk 'NR==2' gmx_tmp_water_tmp.gro`
n2=`awk 'NR==2' URE.gro`
nmol=`expr \( $n1 - $n0 \) / $n2`
if [ $nmol -lt 10 ]; then
 echo "Error : Only $nmol/10 molecules are inserted."
 sleep 5
 exit 7
fi
awk '/\[ moleculetype \]/{exit} {print}' URE.itp > URE_1.itp
awk '/\[ moleculetype \]/{f=1} f' URE.itp > URE_2.itp
sed -i -e "s:#include \"gmx_tmp.itp\":#include \"URE_1.itp\"\n#include \"gmx_tmp.itp\"\n#include \"URE_2.itp\":g" gmx_tmp.top
echo "URE $nmol"  >> gmx_tmp.top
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
gmx grompp -f gmx_tmp.mdp -c gmx_tmp_grompp.gro -p gmx_tmp.top -o gmx_tmp.tpr -maxwarn 10
set +v
echo 
if [ ! -f gmx_tmp.tpr ]; then
 echo "Error : Failed to make the TPR file with grompp."
 sleep 5
 exit 8
fi
set -v
cp -f gmx_tmp.tpr gmx_tmp_mdrun.tpr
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
