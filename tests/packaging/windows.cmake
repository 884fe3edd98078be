# Tests of the Windows installer (filled in with the installer).
