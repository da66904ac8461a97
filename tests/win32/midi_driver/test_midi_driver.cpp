// A Wine audio driver for tests only ("wineqvtest.drv"): the sound itself goes to Wine's
// PulseAudio driver (its entry points are forwarded, see test_midi_driver.def), and it
// presents MIDI input devices of its own, which deliver scripted short messages through
// winmm's real driver callback path (MIM_DATA to the program's function callback).
// Listed before pulse in HKCU\Software\Wine\Drivers "Audio" ("qvtest,pulse").
// Driven by environment variables of the process that loads it:
//   QV_MIDI_DEVICES  how many input devices to present (default 0)
//   QV_MIDI_SCRIPT   file of lines "DEVICE HEXMESSAGE", sent in order once the window of
//                    class "kx_" exists and the device is started
//   QV_MIDI_LOG      file that gets a line per open ("open N") and close ("close N")
#include <windows.h>
#include <mmsystem.h>
#include <mmddk.h>

#include <cstdio>
#include <cstdlib>

extern "C" BOOL WINAPI DriverCallback(DWORD_PTR callback, DWORD flags, HDRVR device, DWORD message,
                                      DWORD_PTR instance, DWORD_PTR param1, DWORD_PTR param2);

namespace {

constexpr unsigned MAX_DEVICES = 64;

struct Device {
  bool open, started;
  MIDIOPENDESC desc;
  DWORD flags;
};

struct Driver {
  CRITICAL_SECTION lock;
  Device devices[MAX_DEVICES];
  bool sender_started;
};

Driver g_driver;

unsigned device_count() {
  const char* count = std::getenv("QV_MIDI_DEVICES");
  const unsigned n = count ? static_cast<unsigned>(std::atoi(count)) : 0;
  return n > MAX_DEVICES ? MAX_DEVICES : n;
}

void log_line(const char* what, unsigned device) {
  const char* path = std::getenv("QV_MIDI_LOG");
  if (!path) return;
  if (std::FILE* log = std::fopen(path, "a")) {
    std::fprintf(log, "%s %u\n", what, device);
    std::fclose(log);
  }
}

void notify(Device& device, UINT message, DWORD_PTR param1, DWORD_PTR param2) {
  DriverCallback(device.desc.dwCallback, HIWORD(device.flags),
                 reinterpret_cast<HDRVR>(device.desc.hMidi), message, device.desc.dwInstance,
                 param1, param2);
}

DWORD WINAPI send_script(void*) {
  const char* path = std::getenv("QV_MIDI_SCRIPT");
  if (!path) return 0;
  while (!FindWindowA("kx_", nullptr)) Sleep(20);
  std::FILE* script = std::fopen(path, "r");
  if (!script) return 0;
  unsigned index;
  unsigned long message;
  DWORD time = 0;
  while (std::fscanf(script, "%u %lx", &index, &message) == 2) {
    if (index >= MAX_DEVICES) continue;
    EnterCriticalSection(&g_driver.lock);
    Device& device = g_driver.devices[index];
    if (device.open && device.started) notify(device, MIM_DATA, message, ++time);
    LeaveCriticalSection(&g_driver.lock);
  }
  std::fclose(script);
  return 0;
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, void*) {
  if (reason == DLL_PROCESS_ATTACH) InitializeCriticalSection(&g_driver.lock);
  return TRUE;
}

extern "C" LRESULT WINAPI DriverProc(DWORD_PTR id, HDRVR driver, UINT message, LPARAM param1,
                                     LPARAM param2) {
  switch (message) {
    case DRV_LOAD:
    case DRV_FREE:
    case DRV_OPEN:
    case DRV_CLOSE:
    case DRV_ENABLE:
    case DRV_DISABLE: return 1;
    default: return DefDriverProc(id, driver, message, param1, param2);
  }
}

extern "C" DWORD WINAPI midMessage(UINT index, UINT message, DWORD_PTR, DWORD_PTR param1,
                                   DWORD_PTR param2) {
  switch (message) {
    case DRVM_INIT:
    case DRVM_EXIT:
    case DRVM_ENABLE:
    case DRVM_DISABLE: return MMSYSERR_NOERROR;
    case MIDM_GETNUMDEVS: return device_count();
  }
  if (index >= device_count()) return MMSYSERR_BADDEVICEID;
  Device& device = g_driver.devices[index];
  MMRESULT result = MMSYSERR_NOERROR;
  EnterCriticalSection(&g_driver.lock);
  switch (message) {
    case MIDM_GETDEVCAPS: {
      MIDIINCAPSW* caps = reinterpret_cast<MIDIINCAPSW*>(param1);
      if (!caps || param2 < sizeof(MIDIINCAPSW)) {
        result = MMSYSERR_INVALPARAM;
        break;
      }
      *caps = MIDIINCAPSW{};
      swprintf(caps->szPname, MAXPNAMELEN, L"quenvarra test in %u", index);
      break;
    }
    case MIDM_OPEN:
      if (device.open) {
        result = MMSYSERR_ALLOCATED;
        break;
      }
      device.desc = *reinterpret_cast<MIDIOPENDESC*>(param1);
      device.flags = static_cast<DWORD>(param2);
      device.open = true;
      device.started = false;
      log_line("open", index);
      notify(device, MIM_OPEN, 0, 0);
      break;
    case MIDM_CLOSE:
      if (!device.open) {
        result = MMSYSERR_ERROR;
        break;
      }
      notify(device, MIM_CLOSE, 0, 0);
      device.open = device.started = false;
      log_line("close", index);
      break;
    case MIDM_START:
      device.started = true;
      if (!g_driver.sender_started) {
        g_driver.sender_started = true;
        CloseHandle(CreateThread(nullptr, 0, send_script, nullptr, 0, nullptr));
      }
      break;
    case MIDM_STOP: device.started = false; break;
    case MIDM_RESET: device.started = false; break;
    case MIDM_ADDBUFFER: break;  // long messages never come; the buffer stays queued until reset
    default: result = MMSYSERR_NOTSUPPORTED;
  }
  LeaveCriticalSection(&g_driver.lock);
  return result;
}

extern "C" DWORD WINAPI modMessage(UINT, UINT message, DWORD_PTR, DWORD_PTR, DWORD_PTR) {
  return message == MODM_GETNUMDEVS ? 0 : MMSYSERR_NOTSUPPORTED;
}
