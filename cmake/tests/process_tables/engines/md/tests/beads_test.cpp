void setUp() { model::ProgramNumberFormat.decimal = ','; }
