// Two calls, as many as the list allows.
void a() { model::ShowMessage("a"); }
void b() { ShowMessage("b"); }
