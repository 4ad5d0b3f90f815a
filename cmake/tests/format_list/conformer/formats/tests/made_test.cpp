ProbeFormat::ProbeFormat() { canRead = true; description = "probe"; }
