// In a folder no target owns.
int Stray() { return 0; }
