// The graphics test program.
int main() { return 0; }
