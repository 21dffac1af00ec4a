// For LD_PRELOAD. Were the OpenGL driver unloaded before the sanitizer's leak check, what it keeps
// for good would look lost.

extern "C" int dlclose(void*) {
    return 0;
}
