// The catalogue's version, for hosts that check what they loaded.
extern "C" const char* VORWflCMMInterfacesVersion() { return "0.1.0"; }
