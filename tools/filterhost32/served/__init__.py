"""The functions of the system DLLs that the host serves to the plug-in, by
DLL and name: binding.py binds every import the plug-in declares, and a
module for each DLL (kernel32's, one for each family of functions) registers
what it serves there.

Each served function does what Windows' does for the arguments the plug-in
can pass, and stops the run on an argument that only a fault would pass (a
handle that is not open, a free of no block, a flag the host does not
serve), rather than guessing.
"""
# Imported for what they register.
from . import (kernel32_errors, kernel32_files, kernel32_handles, kernel32_language,  # noqa: F401
               kernel32_memory, kernel32_modules, kernel32_process, kernel32_sync, msvcrt, ntdll,
               shell32, user32)
from .binding import ServedImports  # noqa: F401
