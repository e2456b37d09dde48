"""kernel32's functions of the process's handle table, whatever the object."""
import files
from handles import CURRENT_PROCESS, CURRENT_THREAD, Thread
from machine import Stop

from .binding import KERNEL32, serve


def handle_of(process, handle, kind):
    """The open object of that kind behind the handle; a handle that is
    none stops the run."""
    obj = process.handles.get(handle, kind)
    if obj is None:
        raise Stop("handle %#x is no open %s" % (handle, kind.__name__.lower()))
    return obj


DUPLICATE_CLOSE_SOURCE = 1


@serve(KERNEL32, "DuplicateHandle", 7)
def duplicate_handle(process, source_process, source, target_process, target_out, access, inherit,
                     options):
    if source_process != CURRENT_PROCESS or target_process != CURRENT_PROCESS:
        raise Stop("DuplicateHandle between processes is not served")
    if options & DUPLICATE_CLOSE_SOURCE:
        raise Stop("DuplicateHandle with DUPLICATE_CLOSE_SOURCE is not served")
    if source == CURRENT_THREAD:
        obj = Thread()
    else:
        obj = process.handles.get(source)
        if obj is None or isinstance(obj, files.OpenFile):
            raise Stop("DuplicateHandle of %#x, which is no open handle it can duplicate" % source)
    if not target_out:
        raise Stop("DuplicateHandle without a place for the new handle")
    process.machine.store_u32(target_out, process.handles.add(obj))
    return 1


@serve(KERNEL32, "CloseHandle", 1)
def close_handle(process, handle):
    process.handles.close(handle)
    return 1
