"""ntdll.dll, which Windows loads into every process before anything else.
The plug-in imports none of its functions; it only asks whether the module
exports wine_get_version, Wine's own function, to learn whether it runs
under Wine. This is Windows: the module is loaded, and GetProcAddress on it
finds no function at all (ERROR_PROC_NOT_FOUND), that one among them.
"""
from .binding import NTDLL, loaded

loaded(NTDLL)
