// Listed: it may write the end of a record.
const char* kEnd = "M  END";
