// A test may write a batch file of its own as it likes.
TEST(Writes, Batch) { write(dir.file("job.bat"), "echo x\r\n"); }
