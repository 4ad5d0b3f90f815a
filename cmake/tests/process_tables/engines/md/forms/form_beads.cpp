void applyBeads() { model::ElementEntries.radius[201] = 1.4; }
