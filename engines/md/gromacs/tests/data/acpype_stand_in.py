#!/usr/bin/env python3
# A stand-in for acpype, which Debian does not package: from the MOL2 it is given it writes the
# three files the run script takes, in acpype's layout. Each element gets one Lennard-Jones type
# of its own, each bond and angle its present length and size as the minimum; the partial
# charges of the MOL2 are shifted to the net charge of -n (with -c user they stay as given).
import math, os, sys

args = sys.argv[1:]
mol2 = args[args.index('-i') + 1]
method = args[args.index('-c') + 1] if '-c' in args else 'bcc'
net = int(args[args.index('-n') + 1]) if '-n' in args else 0
base = os.path.splitext(os.path.basename(mol2))[0]
text = open(mol2).read()
section = lambda name: [l.split() for l in text.split('@<TRIPOS>' + name)[1].split('@<TRIPOS>')[0]
                        .splitlines() if l.strip()]
atoms = section('ATOM')
bonds = [(int(b[1]) - 1, int(b[2]) - 1) for b in section('BOND')]
if not atoms:
    sys.exit('acpype stand-in: no atoms in ' + mol2)
# sigma (nm), epsilon (kJ/mol) and mass by element, GAFF's values for the common ones.
params = {'H': (0.2650, 0.0657, 1.008), 'C': (0.3400, 0.4577, 12.01), 'N': (0.3250, 0.7113, 14.01),
          'O': (0.2960, 0.8786, 16.00), 'F': (0.3118, 0.2552, 19.00), 'S': (0.3564, 1.0460, 32.06),
          'P': (0.3742, 0.8368, 30.97), 'Cl': (0.3471, 1.1088, 35.45), 'Br': (0.3598, 1.3180, 79.90),
          'I': (0.3838, 1.6736, 126.9)}
def element(a):
    symbol = a[5].split('.')[0]
    return symbol if symbol in params else 'C'
xyz = [tuple(float(v) / 10 for v in a[2:5]) for a in atoms]
charges = [float(a[8]) if len(a) > 8 else 0.0 for a in atoms]
if method != 'user':
    shift = (net - sum(charges)) / len(atoms)
    charges = [q + shift for q in charges]
charges = [round(q, 6) for q in charges]
charges[-1] = round((sum(charges) if method == 'user' else net) - sum(charges[:-1]), 6)
dist = lambda i, j: math.dist(xyz[i], xyz[j])
def angle(i, j, k):
    u = [a - b for a, b in zip(xyz[i], xyz[j])]
    v = [a - b for a, b in zip(xyz[k], xyz[j])]
    c = sum(a * b for a, b in zip(u, v)) / (math.hypot(*u) * math.hypot(*v))
    return math.degrees(math.acos(max(-1.0, min(1.0, c))))
neighbours = [[] for _ in atoms]
for i, j in bonds:
    neighbours[i].append(j)
    neighbours[j].append(i)
used = sorted({element(a) for a in atoms})
lines = ['[ atomtypes ]',
         ';name   bond_type     mass     charge   ptype   sigma         epsilon']
lines += [' x%-6s x%-6s 0.00000  0.00000   A     %.5e   %.5e' %
          (e.lower(), e.lower(), params[e][0], params[e][1]) for e in used]
lines += ['', '[ moleculetype ]', ';name            nrexcl', ' %s          3' % base, '',
          '[ atoms ]', ';   nr  type  resi  res  atom  cgnr     charge      mass']
for n, a in enumerate(atoms):
    e = element(a)
    lines.append('%6d   x%-4s %4d   MOL %5s %4d %12.6f %10.5f' %
                 (n + 1, e.lower(), 1, a[1][:5], n + 1, charges[n], params[e][2]))
lines += ['', '[ bonds ]', ';   ai     aj funct   r             k']
lines += ['%6d %6d   1   %.4e    2.5e+05' % (i + 1, j + 1, dist(i, j)) for i, j in bonds]
lines += ['', '[ angles ]', ';   ai     aj     ak    funct   theta         cth']
for j, around in enumerate(neighbours):
    for x in range(len(around)):
        for y in range(x + 1, len(around)):
            i, k = around[x], around[y]
            lines.append('%6d %6d %6d   1   %.4e   4.0e+02' % (i + 1, j + 1, k + 1, angle(i, j, k)))
itp = '\n'.join(lines) + '\n'
os.makedirs(base + '.acpype', exist_ok=True)
for name in ('_GMX.itp', '_GMX_OPLS.itp'):
    open(os.path.join(base + '.acpype', base + name), 'w').write(itp)
gro = [base + '_GMX.gro created by the acpype stand-in', ' %d' % len(atoms)]
gro += ['%5d%-5s%5s%5d%8.3f%8.3f%8.3f' % (1, 'MOL', a[1][:5], n + 1, *xyz[n])
        for n, a in enumerate(atoms)]
gro.append('   3.00000   3.00000   3.00000')
open(os.path.join(base + '.acpype', base + '_GMX.gro'), 'w').write('\n'.join(gro) + '\n')
print('acpype stand-in: %d atoms, net charge %.6f' % (len(atoms), sum(charges)))
