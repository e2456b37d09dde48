"""The emulated 32-bit x86 CPU and the one thread it runs: the segments (a
GDT whose data segment backs SS and whose FS segment points at the thread's
TEB, as Windows sets them up), the TEB and PEB, the stack, the gate through
which the plug-in calls the functions the host serves, and calls into the
plug-in with the checks that the calling conventions promise.

Anything that goes wrong inside the emulated code (a touch of memory that is
not there or not allowed, a CPU exception, a call of a function the host does
not serve, a served function that finds the plug-in misusing it) stops the
run with a Stop that says what and where.
"""
import struct
import traceback

from unicorn import (UC_ARCH_X86, UC_HOOK_INSN_INVALID, UC_HOOK_INTR, UC_HOOK_MEM_INVALID,
                     UC_MEM_FETCH_PROT, UC_MEM_FETCH_UNMAPPED, UC_MEM_READ_PROT, UC_MEM_READ_UNMAPPED,
                     UC_MEM_WRITE_PROT, UC_MEM_WRITE_UNMAPPED, UC_MODE_32, Uc, UcError)
from unicorn.x86_const import (UC_X86_REG_EAX, UC_X86_REG_EBP, UC_X86_REG_EBX, UC_X86_REG_ECX,
                               UC_X86_REG_EDI, UC_X86_REG_EDX, UC_X86_REG_EFLAGS, UC_X86_REG_EIP,
                               UC_X86_REG_ESI, UC_X86_REG_ESP, UC_X86_REG_FS, UC_X86_REG_GDTR,
                               UC_X86_REG_SS)

from address_space import MEM_IMAGE, PAGE, PAGE_EXECUTE_READ, PAGE_READWRITE, AddressSpace

try:
    import capstone
except ImportError:  # the messages then name the address only
    capstone = None

STACK_SIZE = 1 << 20
# Windows keeps a thread's stack low in the address space and its own
# structures high; the same here, so that the image can load at its base.
STACK_AT = 0x00100000
SYSTEM_AT = 0x7F000000
TEB_SIZE = 0x1000
TLS_SLOTS = 64  # in the TEB; more in the expansion block
TLS_EXPANSION_SLOTS = 1024
# Offsets in the 32-bit TEB and PEB.
TEB_EXCEPTION_LIST = 0x00
TEB_STACK_BASE = 0x04
TEB_STACK_LIMIT = 0x08
TEB_SELF = 0x18
TEB_PROCESS_ID = 0x20
TEB_THREAD_ID = 0x24
TEB_TLS_POINTER = 0x2C
TEB_PEB = 0x30
TEB_LAST_ERROR = 0x34
TEB_TLS_SLOTS = 0xE10
TEB_TLS_EXPANSION = 0xF94
PEB_BEING_DEBUGGED = 0x02
PEB_IMAGE_BASE = 0x08

PROCESS_ID = 0x1234
THREAD_ID = 0x1238

SELECTOR_DATA = 0x10
SELECTOR_FS = 0x18

# The host's gate: "int 0x80", then the return that pops the arguments.
GATE = b"\xcd\x80"
GATE_STRIDE = 8
EFLAGS_DF = 1 << 10
CALLEE_SAVED = {"ebx": UC_X86_REG_EBX, "esi": UC_X86_REG_ESI, "edi": UC_X86_REG_EDI,
                "ebp": UC_X86_REG_EBP}
# What the callee-saved registers hold when the host calls the plug-in, so
# that a change shows.
CALLER_VALUES = {"ebx": 0x0BB0BB0B, "esi": 0x05105105, "edi": 0x0D10D10D, "ebp": 0x0EB0EB0E}

ACCESS_NAMES = {
    UC_MEM_READ_UNMAPPED: "read of unmapped memory",
    UC_MEM_WRITE_UNMAPPED: "write to unmapped memory",
    UC_MEM_FETCH_UNMAPPED: "execution of unmapped memory",
    UC_MEM_READ_PROT: "read of memory that may not be read",
    UC_MEM_WRITE_PROT: "write to memory that may not be written",
    UC_MEM_FETCH_PROT: "execution of memory that may not be executed",
}
CPU_EXCEPTIONS = {0: "divide error", 1: "debug trap", 3: "breakpoint (int3)", 4: "overflow",
                  5: "bound range exceeded", 6: "invalid instruction", 7: "no math coprocessor",
                  8: "double fault", 10: "invalid TSS", 11: "segment not present",
                  12: "stack-segment fault", 13: "general protection fault", 14: "page fault",
                  16: "floating-point error", 17: "alignment check", 19: "SIMD floating-point error"}


class Stop(Exception):
    """Ends the run: the plug-in did something the host cannot go on from."""


def descriptor(base, limit, access, flags):
    """One 8-byte GDT entry; limit in 4 KiB units when flags has G."""
    return struct.pack("<HHBBBB", limit & 0xFFFF, base & 0xFFFF, (base >> 16) & 0xFF, access,
                       (flags << 4) | ((limit >> 16) & 0x0F), (base >> 24) & 0xFF)


class Machine:
    def __init__(self, timeout_seconds=600):
        self.uc = Uc(UC_ARCH_X86, UC_MODE_32)
        self.memory = AddressSpace(self.uc)
        self.timeout = timeout_seconds
        self.stop_reason = None
        self.gates = []  # per gate: (name, handler)
        self.describe = self.memory.describe  # widened by the heap (see describe_with)
        self._set_up_system()
        self._set_up_thread()
        self.uc.hook_add(UC_HOOK_INTR, self._on_interrupt)
        self.uc.hook_add(UC_HOOK_MEM_INVALID, self._on_bad_access)
        self.uc.hook_add(UC_HOOK_INSN_INVALID, self._on_invalid_instruction)

    # --- Set-up ------------------------------------------------------------

    def _set_up_system(self):
        """The pages that stand for the system's DLLs: the GDT, the gates of
        the served functions and the address calls return to."""
        region = self.memory.reserve(0x40000, "the system DLLs' stand-in", base=SYSTEM_AT,
                                     kind=MEM_IMAGE)
        self.system = region
        self.gdt = region.base
        self.memory.commit(region, self.gdt, PAGE, PAGE_READWRITE)
        flat = 0xFFFFF
        gdt = bytearray(PAGE)
        # 32-bit code and data, ring 0 (the emulator runs at CPL 0), accessed
        # bit set so that the CPU never writes the table.
        gdt[0x08:0x10] = descriptor(0, flat, 0x9B, 0xC)
        gdt[SELECTOR_DATA:SELECTOR_DATA + 8] = descriptor(0, flat, 0x93, 0xC)
        self.gdt_image = gdt
        self.return_trap = region.base + PAGE
        self.gate_base = region.base + 2 * PAGE
        self.gate_limit = region.end
        self.memory.commit(region, self.return_trap, region.end - self.return_trap, PAGE_EXECUTE_READ)
        self.uc.mem_write(self.return_trap, b"\xf4" * 16)  # hlt: never reached
        self.next_gate = self.gate_base

    def _set_up_thread(self):
        memory = self.memory
        stack = memory.reserve(STACK_SIZE, "the thread's stack", base=STACK_AT)
        # The lowest page stays reserved: running off the stack faults.
        memory.commit(stack, stack.base + PAGE, STACK_SIZE - PAGE, PAGE_READWRITE)
        self.stack_top = stack.end
        self.stack_limit = stack.base + PAGE

        self.teb = memory.map_committed(TEB_SIZE, PAGE_READWRITE, "the thread's TEB",
                                        lowest=0x7E000000).base
        self.peb = memory.map_committed(PAGE, PAGE_READWRITE, "the PEB", lowest=0x7E000000).base
        self.write_u32(self.teb + TEB_EXCEPTION_LIST, 0xFFFFFFFF)
        self.write_u32(self.teb + TEB_STACK_BASE, self.stack_top)
        self.write_u32(self.teb + TEB_STACK_LIMIT, self.stack_limit)
        self.write_u32(self.teb + TEB_SELF, self.teb)
        self.write_u32(self.teb + TEB_PROCESS_ID, PROCESS_ID)
        self.write_u32(self.teb + TEB_THREAD_ID, THREAD_ID)
        self.write_u32(self.teb + TEB_PEB, self.peb)

        gdt = self.gdt_image
        gdt[SELECTOR_FS:SELECTOR_FS + 8] = descriptor(self.teb, TEB_SIZE - 1, 0x93, 0x4)
        self.uc.mem_write(self.gdt, bytes(gdt))
        self.uc.reg_write(UC_X86_REG_GDTR, (0, self.gdt, len(gdt) - 1, 0x0))
        # SS first: with a 32-bit data segment in SS, the stack stays 32-bit
        # once FS is loaded.
        self.uc.reg_write(UC_X86_REG_SS, SELECTOR_DATA)
        self.uc.reg_write(UC_X86_REG_FS, SELECTOR_FS)
        self.uc.reg_write(UC_X86_REG_ESP, self.stack_top)

    # --- Memory helpers ----------------------------------------------------

    def read(self, address, size):
        return bytes(self.uc.mem_read(address, size)) if size else b""

    def write(self, address, data):
        if data:
            self.uc.mem_write(address, bytes(data))

    def load(self, address, size):
        """What a served function reads for the plug-in: only memory the
        plug-in could read itself."""
        bad = self.memory.check(address, size, write=False)
        if bad is not None:
            raise Stop("reads %d bytes at %#x, but %#x may not be read (%s)"
                       % (size, address, bad, self.describe(bad)))
        return self.read(address, size)

    def store(self, address, data):
        """What a served function writes for the plug-in: only into memory
        the plug-in could write itself."""
        bad = self.memory.check(address, len(data), write=True)
        if bad is not None:
            raise Stop("writes %d bytes at %#x, but %#x may not be written (%s)"
                       % (len(data), address, bad, self.describe(bad)))
        self.write(address, data)

    def load_u32(self, address):
        return struct.unpack("<I", self.load(address, 4))[0]

    def store_u32(self, address, value):
        self.store(address, struct.pack("<I", value & 0xFFFFFFFF))

    def read_u32(self, address):
        return struct.unpack("<I", self.uc.mem_read(address, 4))[0]

    def write_u32(self, address, value):
        self.uc.mem_write(address, struct.pack("<I", value & 0xFFFFFFFF))

    def read_c_string(self, address, limit=1 << 30):
        """The bytes of a NUL-terminated string that the plug-in passes."""
        out = bytearray()
        chunk_size = 256
        while len(out) < limit:
            at = address + len(out)
            run = self.memory.readable_run(at, chunk_size)
            if run == 0:
                self.load(at, 1)  # says why it cannot be read
            chunk = self.read(at, run)
            end = chunk.find(b"\0")
            if end >= 0:
                return bytes(out + chunk[:end])
            out += chunk
            chunk_size = min(chunk_size * 4, 1 << 24)
        raise Stop("string at %#x runs on for more than %d bytes" % (address, limit))

    def read_wide_string(self, address, limit=1 << 20):
        """A NUL-terminated UTF-16 string, as Python text (surrogates kept)."""
        out = bytearray()
        while len(out) < 2 * limit:
            chunk = self.load(address + len(out), PAGE - (address + len(out)) % PAGE)
            for index in range(0, len(chunk) - 1, 2):
                if chunk[index] == 0 and chunk[index + 1] == 0:
                    return bytes(out + chunk[:index]).decode("utf-16-le", "surrogatepass")
            out += chunk
        raise Stop("wide string at %#x runs on for more than %d units" % (address, limit))

    # --- The gates of served functions -------------------------------------

    def add_gate(self, name, handler, pop_bytes):
        """Code that runs `handler(machine)` on the host's side, then returns
        to the caller, popping `pop_bytes` of arguments (stdcall) or none
        (cdecl). Returns its address."""
        address = self.next_gate
        if address + GATE_STRIDE > self.gate_limit:
            raise RuntimeError("too many gates")
        self.next_gate += GATE_STRIDE
        ret = b"\xc3" if pop_bytes == 0 else b"\xc2" + struct.pack("<H", pop_bytes)
        self.uc.mem_write(address, GATE + ret)
        self.gates.append((name, handler))
        return address

    def add_code(self, name, code):
        """Machine code that the host serves as a function. Returns its
        address."""
        address = self.next_gate
        size = (len(code) + GATE_STRIDE - 1) // GATE_STRIDE * GATE_STRIDE
        if address + size > self.gate_limit:
            raise RuntimeError("no room for served code")
        self.uc.mem_write(address, code)
        for _ in range(size // GATE_STRIDE):
            self.gates.append((name, None))
        self.next_gate += size
        return address

    def args(self, count):
        data = self.read(self.uc.reg_read(UC_X86_REG_ESP) + 4, 4 * count)
        return struct.unpack("<%dI" % count, data)

    def set_high_result(self, value):
        """EDX of a served function's 64-bit result."""
        self.uc.reg_write(UC_X86_REG_EDX, value & 0xFFFFFFFF)

    def caller(self):
        return self.read_u32(self.uc.reg_read(UC_X86_REG_ESP))

    def _on_interrupt(self, uc, number, _):
        eip = uc.reg_read(UC_X86_REG_EIP)
        gate = eip - len(GATE)
        if number == 0x80 and self.gate_base <= gate < self.next_gate and (
                gate - self.gate_base) % GATE_STRIDE == 0:
            name, handler = self.gates[(gate - self.gate_base) // GATE_STRIDE]
            try:
                result = handler(self)
            except Stop as stop:
                return self._stop("%s, called from %#x: %s" % (name, self.caller(), stop))
            except Exception:  # a fault of the host's own, said as one
                return self._stop("the host's %s failed, called from %#x:\n%s"
                                  % (name, self.caller(), traceback.format_exc()))
            if result is not None:
                uc.reg_write(UC_X86_REG_EAX, result & 0xFFFFFFFF)
            return
        what = CPU_EXCEPTIONS.get(number, "interrupt %#x" % number)
        self._stop("%s at %s" % (what, self.where(eip if number != 3 else eip - 1)))

    def _on_bad_access(self, uc, access, address, size, value, _):
        what = ACCESS_NAMES.get(access, "bad memory access")
        eip = uc.reg_read(UC_X86_REG_EIP)
        if access not in (UC_MEM_FETCH_UNMAPPED, UC_MEM_FETCH_PROT):
            eip = self._accessing_instruction(eip, address)
        self._stop("%s: %d bytes at %#x (%s), by %s" % (what, size, address, self.describe(address),
                                                          self.where(eip)))
        return False

    def _accessing_instruction(self, eip, address):
        """The instruction that touched `address`. The emulator reports the
        start of the run of instructions it was in, with the registers as
        they are at the touch: the first instruction from there on whose
        memory operand, worked out from those registers, covers the address
        is the one."""
        if capstone is None:
            return eip
        engine = capstone.Cs(capstone.CS_ARCH_X86, capstone.CS_MODE_32)
        engine.detail = True
        registers = {name: self.uc.reg_read(reg) for name, reg in
                     (("eax", UC_X86_REG_EAX), ("ebx", UC_X86_REG_EBX), ("ecx", UC_X86_REG_ECX),
                      ("edx", UC_X86_REG_EDX), ("esi", UC_X86_REG_ESI), ("edi", UC_X86_REG_EDI),
                      ("ebp", UC_X86_REG_EBP), ("esp", UC_X86_REG_ESP))}
        try:
            code = self.read(eip, 256)
        except UcError:
            return eip
        for insn in engine.disasm(code, eip):
            for op in insn.operands:
                if op.type != capstone.x86.X86_OP_MEM:
                    continue
                mem = op.mem
                at = mem.disp
                for reg, scale in ((mem.base, 1), (mem.index, mem.scale)):
                    if reg:
                        at += scale * registers.get(insn.reg_name(reg), 0)
                if mem.segment and insn.reg_name(mem.segment) == "fs":
                    at += self.teb
                at &= 0xFFFFFFFF
                if at <= address < at + max(op.size, 1) or address == at:
                    return insn.address
            if insn.group(capstone.x86.X86_GRP_JUMP) or insn.group(capstone.x86.X86_GRP_CALL) \
                    or insn.group(capstone.x86.X86_GRP_RET):
                break
        return eip

    def _on_invalid_instruction(self, uc, _):
        self._stop("invalid instruction at %s" % self.where(uc.reg_read(UC_X86_REG_EIP)))
        return False

    def _stop(self, reason):
        if self.stop_reason is None:
            self.stop_reason = reason
        self.uc.emu_stop()

    def where(self, eip):
        """An address with what lies there and the instruction at it."""
        text = "%#x (%s)" % (eip, self.describe(eip))
        if capstone is not None:
            try:
                code = self.read(eip, 16)
                engine = capstone.Cs(capstone.CS_ARCH_X86, capstone.CS_MODE_32)
                for insn in engine.disasm(code, eip):
                    text += ": %s %s" % (insn.mnemonic, insn.op_str)
                    break
            except UcError:
                pass
        return text

    # --- Calls into the plug-in ---------------------------------------------

    def call(self, address, args=(), stdcall=False, what=None):
        """Calls the function at `address` with 32-bit `args` and returns EAX.
        Afterwards the stack must be as the convention leaves it (cdecl: the
        caller pops the arguments; stdcall: the callee does), and EBX, ESI,
        EDI, EBP and the direction flag as they were."""
        what = what or "the function at %#x" % address
        uc = self.uc
        esp = uc.reg_read(UC_X86_REG_ESP)
        frame = struct.pack("<I%dI" % len(args), self.return_trap,
                            *[argument & 0xFFFFFFFF for argument in args])
        after_args = esp - 4 * len(args)
        self.write(after_args - 4, frame)
        uc.reg_write(UC_X86_REG_ESP, after_args - 4)
        for name, register in CALLEE_SAVED.items():
            uc.reg_write(register, CALLER_VALUES[name])
        uc.reg_write(UC_X86_REG_EFLAGS, uc.reg_read(UC_X86_REG_EFLAGS) & ~EFLAGS_DF)
        self.stop_reason = None
        try:
            uc.emu_start(address, self.return_trap, timeout=self.timeout * 1000000)
        except UcError as error:
            if self.stop_reason is None:
                self.stop_reason = "%s at %s" % (error, self.where(uc.reg_read(UC_X86_REG_EIP)))
        eip = uc.reg_read(UC_X86_REG_EIP)
        if self.stop_reason is None and eip != self.return_trap:
            self.stop_reason = "%s did not return within %d s (at %s)" % (what, self.timeout,
                                                                          self.where(eip))
        if self.stop_reason is not None:
            raise Stop("%s: %s" % (what, self.stop_reason))

        problems = []
        expected_esp = esp if stdcall else after_args
        got_esp = uc.reg_read(UC_X86_REG_ESP)
        if got_esp != expected_esp:
            problems.append("the stack pointer is off by %+d bytes" % (got_esp - expected_esp))
        for name, register in CALLEE_SAVED.items():
            value = uc.reg_read(register)
            if value != CALLER_VALUES[name]:
                problems.append("%s changed from %#x to %#x" % (name, CALLER_VALUES[name], value))
        if uc.reg_read(UC_X86_REG_EFLAGS) & EFLAGS_DF:
            problems.append("the direction flag is left set")
        if problems:
            raise Stop("%s broke its calling convention: %s" % (what, "; ".join(problems)))
        uc.reg_write(UC_X86_REG_ESP, esp)
        return uc.reg_read(UC_X86_REG_EAX)

    # --- The thread's slots in the TEB --------------------------------------

    @property
    def last_error(self):
        return self.read_u32(self.teb + TEB_LAST_ERROR)

    @last_error.setter
    def last_error(self, value):
        self.write_u32(self.teb + TEB_LAST_ERROR, value)
