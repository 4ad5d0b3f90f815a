int spawn();
