void start(EngineRun& run) { run.extensions = {"mde"}; }
