std::string record(bool het) { return het ? "HETATM" : "ATOM  "; }
