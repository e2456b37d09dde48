"""The binding of every import the plug-in declares: a served function's
gate, a served variable's address, or, for anything else, a gate that stops
the run naming the function when the plug-in calls it. The modules beside
this one register what they serve here, by DLL and name, and the DLLs that
are loaded whether or not a function of theirs is served.
"""
import os
import sys

from address_space import PAGE, PAGE_READWRITE
from machine import Stop

KERNEL32 = "kernel32.dll"
USER32 = "user32.dll"
SHELL32 = "shell32.dll"
MSVCRT = "msvcrt.dll"
NTDLL = "ntdll.dll"

DLLS = set()  # system DLLs loaded in every process, whatever of theirs is served
FUNCTIONS = {}  # (dll, name) -> (argument count, stdcall, function(process, *args))
WIDE_RESULTS = set()  # (dll, name) of functions that return 64 bits in EDX:EAX
CODE = {}  # (dll, name) -> machine code run in the plug-in's own CPU
DATA = {}  # (dll, name) -> function(process) giving the variable's address


def serve(dll, name, argc, stdcall=True):
    """Registers the function it decorates as dll!name: called with the
    process and the argc arguments, each an unsigned 32-bit number, it gives
    EAX (None: EAX as it was); stdcall: the function pops its arguments, as
    the system DLLs' functions do."""
    def register(function):
        FUNCTIONS[(dll, name)] = (argc, stdcall, function)
        return function
    return register


def loaded(dll):
    """Registers a system DLL that every process has loaded, whether or not
    the host serves any of its functions: GetModuleHandle finds it, and
    GetProcAddress on it finds only what is served."""
    DLLS.add(dll)


def cdecl(name, argc):
    """The same for a function of the C run-time, whose caller pops the
    arguments."""
    return serve(MSVCRT, name, argc, stdcall=False)


def signed(value):
    """An argument, which comes as an unsigned 32-bit number, as an int."""
    return value - (1 << 32) if value & 0x80000000 else value


class ServedImports:
    def __init__(self, process):
        self.process = process
        self.addresses = {}  # (dll, name) -> address
        self.data_region = None
        self.data_used = 0

    def dlls(self):
        return DLLS | {dll for dll, _ in list(FUNCTIONS) + list(CODE) + list(DATA)}

    def bind(self, dll, name):
        """The address an import slot gets."""
        key = (dll.lower(), name)
        if key not in self.addresses:
            self.addresses[key] = self._make(key)
        return self.addresses[key]

    def lookup(self, dll, name):
        """GetProcAddress on a system DLL: the served function, or None."""
        key = (dll.lower(), name)
        if key in FUNCTIONS or key in CODE or key in DATA:
            return self.bind(*key)
        return None

    def _make(self, key):
        machine = self.process.machine
        label = "%s!%s" % (key[0], key[1])
        if key in CODE:
            return machine.add_code(label, CODE[key])
        if key in DATA:
            return DATA[key](self.process)
        if key not in FUNCTIONS:
            def unserved(_):
                raise Stop("the plug-in called %s, which the host does not serve" % label)
            return machine.add_gate(label, unserved, 0)
        argc, stdcall, function = FUNCTIONS[key]
        process = self.process
        wide = key in WIDE_RESULTS

        trace = os.environ.get("FILTERHOST32_TRACE")

        def handler(machine):
            args = machine.args(argc)
            result = function(process, *args)
            if wide and result is not None:
                machine.set_high_result(result >> 32)
            if trace:
                sys.stderr.write("filterhost: %s(%s) = %s, from %#x\n" % (
                    label, ", ".join("%#x" % argument for argument in args),
                    "-" if result is None else "%#x" % result, machine.caller()))
            return result
        return machine.add_gate(label, handler, 4 * argc if stdcall else 0)

    def variable(self, size, what):
        """Room for a served variable, in the system DLLs' writable data."""
        if self.data_region is None or self.data_used + size > PAGE:
            memory = self.process.machine.memory
            self.data_region = memory.map_committed(PAGE, PAGE_READWRITE, "the system DLLs' data")
            self.data_used = 0
        address = self.data_region.base + self.data_used
        self.data_used += (size + 7) // 8 * 8
        return address
