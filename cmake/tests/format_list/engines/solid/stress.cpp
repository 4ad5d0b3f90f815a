void readStress(Stress& stress) { stress.read = true; }
