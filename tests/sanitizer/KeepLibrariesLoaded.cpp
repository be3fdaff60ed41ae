// Linked into every program of the sanitizer build only. Mesa unloads its GL driver and SDL its
// video back end when they shut down; whatever they still held then becomes unreachable memory that
// LeakSanitizer reports as leaked from "<unknown module>", with nothing a suppression can name. With
// shared libraries kept loaded until the process ends, their memory stays reachable, and what they
// really leak is reported under their own names (and suppressed in lsan.supp). Unloading nothing is
// harmless: the process is about to end anyway.
extern "C" int dlclose(void*) { return 0; }
