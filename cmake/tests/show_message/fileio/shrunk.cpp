// One call left of the two listed.
void a() { model::ShowMessage("a"); }
