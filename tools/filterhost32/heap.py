"""The C run-time's heap as the emulated plug-in sees it, made to show misuse
at once: every block gets pages of its own, ending 8-byte aligned just before
a page that is never mapped, so a read or write past its end faults; a fresh
block is filled with 0xCD (calloc's with zeros), the slack around it with
0xFD, checked when it is freed; a freed block's pages are unmapped and its
addresses kept out of use for a while, so a touch after the free faults and
a second free is recognised as one. A free of anything that is not a live
block stops the run.

The books: what the plug-in holds (blocks allocated outside the loader's
start-up and shut-down work, like the Wine host, which counts from after
the load), the most it held since the last look, and how many allocations it
made during the filter calls, with the K-th made to fail on request.
"""
from collections import deque

from address_space import PAGE, round_up
from machine import Stop

ALIGN = 8
FRESH = 0xCD
SLACK = 0xFD
HEAP_LOWEST = 0x00200000
# Freed blocks whose addresses are not yet reused: up to this many bytes.
QUARANTINE_BYTES = 256 << 20
LARGEST = 0x7FFFFFFF


class Block:
    __slots__ = ("address", "size", "region", "counted", "serial")

    def __init__(self, address, size, region, counted, serial):
        self.address, self.size, self.region = address, size, region
        self.counted, self.serial = counted, serial


class Heap:
    def __init__(self, machine):
        self.machine = machine
        self.live = {}  # address -> Block
        self.freed = {}  # address -> Block, while in quarantine
        self.quarantine = deque()
        self.quarantine_bytes = 0
        self.serial = 0
        # Blocks are placed next-fit: the search starts past the last block
        # placed and wraps to the bottom only when the top is full, so that a
        # search passes over few of the many quarantined blocks, and freed
        # addresses come back into use as late as possible.
        self.next_lowest = HEAP_LOWEST
        # What the host reads.
        self.plugin_live = 0
        self.plugin_peak = 0
        self.counting = True  # False while the loader runs the start-up
        self.in_filter_call = False
        self.call_allocations = 0  # during filter calls, over all of them
        self.fail_at = None  # the allocation (from 1) that fails

    # --- Allocation -------------------------------------------------------

    def allocation_fails(self):
        """Counts one allocation of a filter call; True if it is the one
        that must fail."""
        if not self.in_filter_call:
            return False
        self.call_allocations += 1
        return self.call_allocations == self.fail_at

    def allocate(self, size, fill=FRESH):
        """A new block of `size` bytes, or 0 when there is no room."""
        if size > LARGEST:
            return 0
        rounded = round_up(max(size, 1), ALIGN)
        committed = round_up(rounded, PAGE)
        memory = self.machine.memory
        region = memory.reserve(committed + PAGE, "heap block", align=PAGE, lowest=self.next_lowest)
        if region is None:
            region = memory.reserve(committed + PAGE, "heap block", align=PAGE, lowest=HEAP_LOWEST)
        while region is None and self.quarantine:
            self._release_oldest()
            region = memory.reserve(committed + PAGE, "heap block", align=PAGE, lowest=HEAP_LOWEST)
        if region is None:
            return 0
        self.next_lowest = region.end
        memory.commit(region, region.base, committed, 0x04)
        address = region.base + committed - rounded
        head = address - region.base
        self.machine.write(region.base, bytes([SLACK]) * head + bytes([fill]) * size
                           + bytes([SLACK]) * (rounded - size))
        self.serial += 1
        block = Block(address, size, region, self.counting, self.serial)
        region.what = "heap block %d of %d bytes" % (self.serial, size)
        self.live[address] = block
        if block.counted:
            self.plugin_live += size
            self.plugin_peak = max(self.plugin_peak, self.plugin_live)
        return address

    def free(self, address):
        block = self.live.pop(address, None)
        if block is None:
            if address in self.freed:
                raise Stop("double free of heap block %d at %#x" % (self.freed[address].serial, address))
            raise Stop("free of %#x, which is no heap block: %s" % (address, self.describe(address)))
        self._check_slack(block)
        if block.counted:
            self.plugin_live -= block.size
        memory = self.machine.memory
        memory.decommit(block.region)
        block.region.what = "freed heap block %d of %d bytes" % (block.serial, block.size)
        self.freed[address] = block
        self.quarantine.append(block)
        self.quarantine_bytes += block.region.size
        while self.quarantine_bytes > QUARANTINE_BYTES:
            self._release_oldest()

    def size_of(self, address):
        block = self.live.get(address)
        if block is None:
            raise Stop("%#x is no live heap block: %s" % (address, self.describe(address)))
        return block.size

    def _check_slack(self, block):
        """The bytes around the block still hold the slack pattern."""
        region = block.region
        end = block.address + block.size
        head = self.machine.read(region.base, block.address - region.base)
        tail = self.machine.read(end, round_up(end, ALIGN) - end)
        if head.strip(bytes([SLACK])) or tail.strip(bytes([SLACK])):
            raise Stop("heap block %d of %d bytes at %#x was written outside its bounds"
                       % (block.serial, block.size, block.address))

    def _release_oldest(self):
        block = self.quarantine.popleft()
        self.quarantine_bytes -= block.region.size
        del self.freed[block.address]
        self.machine.memory.release(block.region)

    # --- Books --------------------------------------------------------------

    def take_peak(self):
        """The most held since the previous look; starts the next span."""
        peak = self.plugin_peak
        self.plugin_peak = self.plugin_live
        return peak

    def describe(self, address):
        return self.machine.memory.describe(address)
