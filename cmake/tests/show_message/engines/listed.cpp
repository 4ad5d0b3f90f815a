// Two calls in one library file, each named.
void a() { model::ShowMessage("a"); }
void b() { ShowMessage("b"); }
