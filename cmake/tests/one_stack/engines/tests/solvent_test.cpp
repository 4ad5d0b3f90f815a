const char* kFile = "@<TRIPOS>MOLECULE\nx\n";
