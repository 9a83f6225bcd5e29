// The library's version, for hosts that check what they loaded.
extern "C" const char* VORWflCMMCommonVersion() { return "0.1.0"; }
