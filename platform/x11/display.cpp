#include "platform/x11/display.h"

#include <dlfcn.h>
#include <sys/epoll.h>
#include <sys/ioctl.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <bitset>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/encoding.h"
#include "platform/gfx/cursor_file.h"
#include "platform/gfx/device_context.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/input.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/native_child.h"
#include "platform/ui/queue_state.h"
#include "platform/ui/tray_icon.h"
#include "platform/ui/window.h"

// Xlib last: its macros (None, Success, True, ...) must not meet the layer's headers.
#include <X11/Xatom.h>
#include <X11/Xcursor/Xcursor.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/shape.h>
#include <X11/keysym.h>

#include "platform/x11/bounded_open.h"
#include "platform/x11/clipboard_owner.h"
#include "platform/x11/clipboard_reader.h"
#include "platform/x11/held_keys.h"
#include "platform/x11/input_method.h"

namespace platform::x11 {
namespace {

// The pump window's own ids (it is never shown and receives nothing else).
constexpr uint32_t kWakeMessage = 0x7F01;
constexpr int kDoubleClickMs = 500;
// Changes of at least this many pixels go through the shared image (when there is one).
constexpr int64_t kSharedMemoryPixels = 64 * 1024;
constexpr int kDoubleClickSlop = 4;

// Errors of requests on windows that went away meanwhile are expected; the default handler
// would end the program.
int IgnoreXError(::Display*, XErrorEvent*) {
  return 0;
}

// libXext, opened once when it is installed: the SHAPE and MIT-SHM extensions.
void* OpenXext() {
  static void* lib = dlopen("libXext.so.6", RTLD_NOW | RTLD_LOCAL);
  return lib;
}

template <class F>
bool LoadSymbol(F* f, const char* name) {
  void* lib = OpenXext();
  *f = lib ? reinterpret_cast<F>(dlsym(lib, name)) : nullptr;
  return *f != nullptr;
}

// The SHAPE extension, when the library is installed.
struct ShapeApi {
  decltype(&XShapeCombineRectangles) combineRectangles = nullptr;
  decltype(&XShapeCombineMask) combineMask = nullptr;
  decltype(&XShapeQueryExtension) queryExtension = nullptr;
  bool Load() {
    return LoadSymbol(&combineRectangles, "XShapeCombineRectangles") &&
           LoadSymbol(&combineMask, "XShapeCombineMask") &&
           LoadSymbol(&queryExtension, "XShapeQueryExtension");
  }
};

// The MIT-SHM extension: pixels go to a local server through shared memory instead of the
// socket.
struct ShmApi {
  decltype(&XShmQueryExtension) queryExtension = nullptr;
  decltype(&XShmCreateImage) createImage = nullptr;
  decltype(&XShmAttach) attach = nullptr;
  decltype(&XShmDetach) detach = nullptr;
  decltype(&XShmPutImage) putImage = nullptr;
  bool Load() {
    return LoadSymbol(&queryExtension, "XShmQueryExtension") &&
           LoadSymbol(&createImage, "XShmCreateImage") && LoadSymbol(&attach, "XShmAttach") &&
           LoadSymbol(&detach, "XShmDetach") && LoadSymbol(&putImage, "XShmPutImage");
  }
};

// Set by the error handler while a shared segment is being attached.
bool g_attachFailed = false;
int NoteAttachError(::Display*, XErrorEvent*) {
  g_attachFailed = true;
  return 0;
}

unsigned int CursorShapeOf(StandardCursor shape) {
  switch (shape) {
    case StandardCursor::kArrow:
      return XC_left_ptr;
    case StandardCursor::kHand:
      return XC_hand2;
    case StandardCursor::kIBeam:
      return XC_xterm;
    case StandardCursor::kWait:
      return XC_watch;
    case StandardCursor::kCross:
      return XC_crosshair;
    case StandardCursor::kSizeAll:
      return XC_fleur;
    case StandardCursor::kSizeWE:
      return XC_sb_h_double_arrow;
    case StandardCursor::kSizeNS:
      return XC_sb_v_double_arrow;
    case StandardCursor::kNo:
      return XC_X_cursor;
  }
  return XC_left_ptr;
}

// The layer's key code of an X key; 0 for keys the programs do not know.
uint32_t KeyOf(KeySym sym) {
  switch (sym) {
    case XK_BackSpace:
      return kKeyBack;
    case XK_Tab:
    case XK_ISO_Left_Tab:
      return kKeyTab;
    case XK_Return:
    case XK_KP_Enter:
      return kKeyEnter;
    case XK_Shift_L:
    case XK_Shift_R:
      return kKeyShift;
    case XK_Control_L:
    case XK_Control_R:
      return kKeyControl;
    case XK_Alt_L:
    case XK_Alt_R:
      return kKeyAlt;
    case XK_Escape:
      return kKeyEscape;
    case XK_space:
      return kKeySpace;
    case XK_Page_Up:
      return kKeyPageUp;
    case XK_Page_Down:
      return kKeyPageDown;
    case XK_End:
      return kKeyEnd;
    case XK_Home:
      return kKeyHome;
    case XK_Left:
      return kKeyLeft;
    case XK_Up:
      return kKeyUp;
    case XK_Right:
      return kKeyRight;
    case XK_Down:
      return kKeyDown;
    case XK_Delete:
      return kKeyDelete;
    default:
      break;
  }
  if (sym >= XK_F1 && sym <= XK_F12)
    return kKeyF1 + uint32_t(sym - XK_F1);
  if (sym >= XK_a && sym <= XK_z)
    return 'A' + uint32_t(sym - XK_a);
  if (sym >= XK_A && sym <= XK_Z)
    return 'A' + uint32_t(sym - XK_A);
  if (sym >= XK_0 && sym <= XK_9)
    return '0' + uint32_t(sym - XK_0);
  return 0;
}

uint32_t ModifiersOf(unsigned int state) {
  uint32_t m = 0;
  if (state & ShiftMask)
    m |= kModShift;
  if (state & ControlMask)
    m |= kModControl;
  if (state & Mod1Mask)
    m |= kModAlt;
  return m;
}

}  // namespace

// Frees an image whose pixels and segment record are not Xlib's to free.
void DropImage(XImage* image) {
  image->data = nullptr;
  image->obdata = nullptr;
  XDestroyImage(image);
}

// A window's shared image (MIT-SHM): the segment its surface's pixels live in, which the
// server reads when told to. Mapped here until both the window's surface and the backend
// let go of it.
struct SharedImage : SurfaceMemory {
  ~SharedImage() override {
    if (image)
      DropImage(image);
    if (shm.shmaddr)
      shmdt(shm.shmaddr);
  }
  uint32_t* Words() override { return reinterpret_cast<uint32_t*>(shm.shmaddr); }
  void BeforeWrite() override { WaitIdle(); }

  // Waits until the server has read the image, so that it may be written. The server
  // handles requests in order: a reply or event of a later request proves the read done;
  // only when none came yet does a round trip wait for it. (A completion event would tell
  // the same, but it wakes the program once more for every screen update.)
  void WaitIdle() {
    if (!busy || !dpy)
      return;
    if (static_cast<long>(XLastKnownRequestProcessed(dpy) - lastPut) < 0)
      roundTrip();
    busy = false;
  }

  ::Display* dpy = nullptr;         // while the server has it attached
  std::function<void()> roundTrip;  // the connection's, set with dpy
  XShmSegmentInfo shm{};
  XImage* image = nullptr;
  bool busy = false;          // the server may still read it
  unsigned long lastPut = 0;  // the sequence number of the last request that reads it
};

struct Display::Impl {
  // What we last told the server about one top-level window.
  struct XWindowState {
    ::Window xwin = 0;
    Rect rect;
    bool mapped = false;
    bool fullDamage = true;
    bool hasShape = false;
    Region shape;
    int opacity = -1;
    bool topMost = false;
    std::string title;  // UTF-8, as the server has it
    // Minimised: iconified through the window manager, or unmapped by us without one.
    bool iconic = false;
    // The urgency hint we set for the layer's attention request.
    bool urgent = false;
    // The serial of the layer's icon we set (0: none), and its picture for WM_HINTS.
    uint64_t iconSerial = 0;
    Pixmap iconPixmap = 0, iconMask = 0;
    // The window's shared image (MIT-SHM), which its surface's pixels live in.
    std::shared_ptr<SharedImage> shared;
  };

  // The native window of one registered native child (keyed by the child's handle).
  struct NativeState {
    ::Window xwin = 0;
    ::Window parent = 0;  // the top-level X window it lies in
    Rect rect;            // in the top-level window's client coordinates
    bool mapped = false;
    uint64_t registration = 0;  // the child's registration the window was made for
    bool shown = false;         // the child was visible at the last turn
  };

  // A hidden window of the layer whose wake message runs the backend on the user-interface
  // thread when the server has sent something.
  class Pump : public platform::Window {
   public:
    explicit Pump(Impl* impl) : impl_(impl) {}
    ~Pump() override { Destroy(); }

   protected:
    LResult OnMessage(uint32_t id, WParam, LParam) override {
      if (id == kWakeMessage)
        impl_->SyncNow();
      return 0;
    }

   private:
    Impl* impl_;
  };

  ::Display* dpy = nullptr;
  int screen = 0;
  ::Window root = 0;
  Visual* visual = nullptr;
  int depth = 0;
  bool directPixels = false;  // the visual takes our 0x00RRGGBB words as they are
  GC gc = nullptr;
  InputMethod ime;
  ClipboardAtoms clipboardAtoms;
  ClipboardOwner clipboard;
  ClipboardReader clipboardReader;
  std::thread::id uiThread;  // the thread that connected, the only one that reads the server
  ShapeApi shapeApi;
  bool hasShape = false;
  ShmApi shmApi;
  bool useShm = false;
  std::map<WindowHandle, XWindowState> windows;
  std::map<::Window, WindowHandle> byXWindow;
  std::map<WindowHandle, NativeState> natives;
  std::vector<::Window> lastStack;
  Cursor lastCursor;
  bool cursorSet = false;
  std::map<int, ::Cursor> xcursors;  // the standard shapes, by font glyph
  // Cursors made from cursor files, by picture. The entry holds the picture too, so that
  // its address is not reused while the X cursor lives.
  struct FileCursor {
    std::shared_ptr<const CursorPicture> picture;
    ::Cursor xcursor = 0;
  };
  std::map<const CursorPicture*, FileCursor> fileCursors;
  WindowHandle lastActive = kNoWindow;
  HeldKeys heldKeys;
  // Double-click detection.
  unsigned int lastButton = 0;
  Time lastPressTime = 0;
  Point lastPressPoint;
  bool lastWasDouble = false;

  Atom wmProtocols = 0, wmDeleteWindow = 0, motifHints = 0, netWmState = 0, netWmStateAbove = 0,
       netWmStateSkipTaskbar = 0, netWmWindowType = 0, netWmWindowTypeUtility = 0, netWmName = 0,
       netWmIconName = 0, netWmIcon = 0, utf8String = 0, netWmOpacity = 0, netWmUserTime = 0,
       netWorkArea = 0, wmState = 0, wmManager = 0, netActiveWindow = 0;

  // One tray icon's window, docked in the tray manager's window when there is one.
  struct TrayState {
    ::Window xwin = 0;
    bool docked = false;
    bool painted = false;
    bool placeKnown = false;
    Size size{0, 0};
    Time lastPress = 0;
  };
  std::map<TrayIcon*, TrayState> trays;
  bool trayLookup = true;  // ask for the tray manager at the next sync
  Atom trayOpcode = 0, traySelection = 0, managerAtom = 0, xembedInfo = 0;

  std::unique_ptr<Pump> pump;
  MessageQueue* queue = nullptr;  // the user-interface thread's, which runs Sync when idle
  std::thread watcher;
  int stopPipe[2] = {-1, -1};
  std::mutex mutex;          // the three flags below and `stopping`
  bool wakePending = false;  // a wake message is posted and not handled yet
  bool reading = false;      // the user-interface thread is reading the connection itself
  bool missedWake = false;   // bytes came while it was: it looks again before it sleeps
  bool stopping = false;
  std::atomic<uint64_t> wakes{0};

  ~Impl() {
    if (stopPipe[1] >= 0) {
      {
        std::lock_guard<std::mutex> lock(mutex);
        stopping = true;
      }
      char c = 0;
      (void)!write(stopPipe[1], &c, 1);
    }
    if (watcher.joinable())
      watcher.join();
    if (queue)
      queue->SetIdleHook(nullptr);
    SetClipboardObserver(nullptr);
    SetClipboardReader(nullptr);
    pump.reset();
    SetNativeDisplay({});
    for (NativeChild* child : NativeChildren())
      child->OnNativeWindow(0);
    if (dpy) {
      ime.Close();
      clipboard.Close();
      for (auto& [handle, state] : windows) {
        ReleaseShm(state);
        if (state.xwin)
          DestroyTopLevelWindow(state.xwin);
      }
      for (auto& [icon, tray] : trays)
        if (tray.xwin)
          XDestroyWindow(dpy, tray.xwin);
      for (auto& [shape, cursor] : xcursors)
        XFreeCursor(dpy, cursor);
      for (auto& [picture, cursor] : fileCursors)
        XFreeCursor(dpy, cursor.xcursor);
      if (gc)
        XFreeGC(dpy, gc);
      XCloseDisplay(dpy);
    }
    if (stopPipe[0] >= 0)
      close(stopPipe[0]);
    if (stopPipe[1] >= 0)
      close(stopPipe[1]);
  }

  bool Open(::Display* opened, bool sharedMemory) {
    dpy = opened;
    XSetErrorHandler(IgnoreXError);
    heldKeys.SetRoundTrip([this] { RoundTrip(); });
    if (!heldKeys.Attach(dpy))
      std::fprintf(stderr,
                   "the display %s gives no detectable auto-repeat: a held key's repeats are "
                   "told from presses by the times of their releases\n",
                   DisplayString(dpy));
    screen = DefaultScreen(dpy);
    root = RootWindow(dpy, screen);
    visual = DefaultVisual(dpy, screen);
    depth = DefaultDepth(dpy, screen);
    directPixels = visual->c_class == TrueColor && visual->red_mask == 0xFF0000 &&
                   visual->green_mask == 0x00FF00 && visual->blue_mask == 0x0000FF &&
                   (depth == 24 || depth == 32);
    gc = XCreateGC(dpy, root, 0, nullptr);
    ime.Attach(dpy);
    uiThread = std::this_thread::get_id();
    clipboardAtoms.Intern(dpy);
    clipboard.Attach(dpy, root, clipboardAtoms);
    clipboardReader.Attach(dpy, root, clipboardAtoms);
    int eventBase = 0, errorBase = 0;
    hasShape = shapeApi.Load() && shapeApi.queryExtension(dpy, &eventBase, &errorBase);
    useShm = sharedMemory && directPixels && shmApi.Load() && shmApi.queryExtension(dpy);
    InternAtoms();
    // A tray manager that starts later announces itself on the root window.
    XSelectInput(dpy, root, StructureNotifyMask);

    Size size{DisplayWidth(dpy, screen), DisplayHeight(dpy, screen)};
    SetScreen(size, ReadWorkArea(size));

    pump = std::make_unique<Pump>(this);
    platform::Window::CreateParams params;
    params.className = "X11Pump";
    if (!pump->Create(params))
      return false;
    // What the handlers changed reaches the server once the queue has nothing left to do:
    // no polling, so an idle program does not wake.
    queue = &MessageQueue::Current();
    queue->SetIdleHook([this] { return SyncBeforeSleep(); });

    if (pipe(stopPipe) != 0)
      return false;
    WindowHandle pumpHandle = pump->Handle();
    // A copy made on another thread is offered as soon as this thread has seen it.
    SetClipboardObserver([pumpHandle] { PostMessage(pumpHandle, kWakeMessage); });
    SetClipboardReader([this](std::string* gbk) { return ReadForeignClipboard(gbk); });
    int xfd = ConnectionNumber(dpy);
    watcher = std::thread([this, pumpHandle, xfd] { Watch(pumpHandle, xfd); });
    SetNativeDisplay(DisplayString(dpy));
    XFlush(dpy);
    return true;
  }

  // Every atom the backend uses, asked for in one round trip rather than one per name.
  void InternAtoms() {
    const std::string manager = "WM_S" + std::to_string(screen);
    const std::string tray = "_NET_SYSTEM_TRAY_S" + std::to_string(screen);
    const std::pair<const char*, Atom*> table[] = {
        {"WM_PROTOCOLS", &wmProtocols},
        {"WM_DELETE_WINDOW", &wmDeleteWindow},
        {"_MOTIF_WM_HINTS", &motifHints},
        {"_NET_WM_STATE", &netWmState},
        {"_NET_WM_STATE_ABOVE", &netWmStateAbove},
        {"_NET_WM_STATE_SKIP_TASKBAR", &netWmStateSkipTaskbar},
        {"_NET_WM_WINDOW_TYPE", &netWmWindowType},
        {"_NET_WM_WINDOW_TYPE_UTILITY", &netWmWindowTypeUtility},
        {"_NET_WM_NAME", &netWmName},
        {"_NET_WM_ICON_NAME", &netWmIconName},
        {"_NET_WM_ICON", &netWmIcon},
        {"UTF8_STRING", &utf8String},
        {"_NET_WM_WINDOW_OPACITY", &netWmOpacity},
        {"_NET_WM_USER_TIME", &netWmUserTime},
        {"_NET_WORKAREA", &netWorkArea},
        {"WM_STATE", &wmState},
        {manager.c_str(), &wmManager},
        {"_NET_ACTIVE_WINDOW", &netActiveWindow},
        {"_NET_SYSTEM_TRAY_OPCODE", &trayOpcode},
        {tray.c_str(), &traySelection},
        {"MANAGER", &managerAtom},
        {"_XEMBED_INFO", &xembedInfo},
    };
    constexpr int kCount = int(std::size(table));
    char* names[kCount];
    Atom atoms[kCount] = {};
    for (int i = 0; i < kCount; ++i)
      names[i] = const_cast<char*>(table[i].first);
    XInternAtoms(dpy, names, kCount, False, atoms);
    for (int i = 0; i < kCount; ++i)
      *table[i].second = atoms[i];
  }

  Rect ReadWorkArea(Size screenSize) {
    Rect area{0, 0, screenSize.width, screenSize.height};
    Atom type;
    int format;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(dpy, root, netWorkArea, 0, 4, False, XA_CARDINAL, &type, &format, &count,
                           &after, &data) == Success &&
        data && format == 32 && count >= 4) {
      long* v = reinterpret_cast<long*>(data);
      Rect r = Rect::FromXYWH(int(v[0]), int(v[1]), int(v[2]), int(v[3]));
      if (!r.IsEmpty())
        area = r;
    }
    if (data)
      XFree(data);
    return area;
  }

  // The watcher thread: wakes the user-interface thread when the server has sent something,
  // once per burst of bytes. The connection is watched edge-triggered, so the watcher sleeps
  // again at once while the bytes wait to be read; bytes that come while the user-interface
  // thread reads the connection itself (its drain, a round trip) are left to that thread,
  // which looks again before it sleeps.
  void Watch(WindowHandle pumpHandle, int xfd) {
    const int poller = epoll_create1(EPOLL_CLOEXEC);
    if (poller < 0)
      return;
    epoll_event server{};
    server.events = EPOLLIN | EPOLLRDHUP | EPOLLET;
    server.data.u32 = 0;
    epoll_event stop{};
    stop.events = EPOLLIN;
    stop.data.u32 = 1;
    if (epoll_ctl(poller, EPOLL_CTL_ADD, xfd, &server) == 0 &&
        epoll_ctl(poller, EPOLL_CTL_ADD, stopPipe[0], &stop) == 0) {
      while (WatchOnce(poller, xfd, pumpHandle)) {
      }
    }
    close(poller);
  }

  // One wait of the watcher; false when it ends.
  bool WatchOnce(int poller, int xfd, WindowHandle pumpHandle) {
    epoll_event events[2];
    const int n = epoll_wait(poller, events, 2, -1);
    if (n < 0)
      return errno == EINTR;
    for (int i = 0; i < n; ++i) {
      if (events[i].data.u32 == 1)
        return false;
      if (events[i].events & (EPOLLERR | EPOLLHUP | EPOLLRDHUP)) {
        // The server is gone: the user-interface thread is woken to read the connection, which
        // ends the program as Xlib ends every client that lost its display, rather than
        // leaving it asleep with no display forever.
        std::lock_guard<std::mutex> lock(mutex);
        if (!stopping)
          PostMessage(pumpHandle, kWakeMessage);
        return false;
      }
    }
    std::unique_lock<std::mutex> lock(mutex);
    if (stopping)
      return false;
    if (reading) {
      missedWake = true;
      return true;
    }
    // Nothing left to read: the user-interface thread took the bytes itself (a round trip,
    // or its drain while this thread waited for the processor) and handles what they hold
    // before it sleeps.
    int unread = 0;
    if (ioctl(xfd, FIONREAD, &unread) == 0 && unread == 0)
      return true;
    if (wakePending)
      return true;
    wakePending = true;
    lock.unlock();
    wakes.fetch_add(1, std::memory_order_relaxed);
    return PostMessage(pumpHandle, kWakeMessage);
  }

  // Reading of the user-interface thread's own (a round trip, a paste's wait): what comes is
  // its to read, so the watcher does not wake it for those bytes (what else came is read
  // before it sleeps).
  template <class Read>
  void ReadItself(Read read) {
    bool wasReading;
    {
      std::lock_guard<std::mutex> lock(mutex);
      wasReading = reading;
      reading = true;
    }
    read();
    if (!wasReading) {
      std::lock_guard<std::mutex> lock(mutex);
      reading = false;
    }
  }

  void RoundTrip() {
    ReadItself([this] { XSync(dpy, False); });
  }

  // ---- the clipboard -------------------------------------------------------------------

  // A paste: another program's text while it holds the CLIPBOARD selection (false when ours
  // is what the display holds, or the paste is on another thread, which must not read the
  // connection).
  bool ReadForeignClipboard(std::string* gbk) {
    if (std::this_thread::get_id() != uiThread || !dpy)
      return false;
    bool foreign = false;
    ReadItself([&] {
      // A copy just made is offered first, so that it is what this paste finds.
      clipboard.Sync();
      const ::Window owner = XGetSelectionOwner(dpy, clipboardAtoms.clipboard);
      foreign = owner != clipboard.SelectionWindow();
      // With no owner the display's clipboard is empty: an old copy of ours that another
      // program's replaced is not pasted again.
      if (foreign && owner != None)
        *gbk = Utf8ToGbk(clipboardReader.ReadText(clipboard.LastEventTime()));
    });
    return foreign;
  }

  void SyncNow() {
    {
      std::lock_guard<std::mutex> lock(mutex);
      wakePending = false;
    }
    SyncBeforeSleep();
  }

  // The user-interface thread is about to sleep: everything the handlers changed goes to the
  // server, and no event may be left in Xlib's own queue (a request that waits to be written
  // reads the server's events meanwhile), since only new bytes on the connection wake the
  // watcher. Bytes that came while this ran are read before it returns. Whether any event was
  // handed out.
  bool SyncBeforeSleep() {
    bool handled = false;
    for (bool again = true; again;) {
      {
        std::lock_guard<std::mutex> lock(mutex);
        reading = true;
        missedWake = false;
      }
      do {
        handled = DrainEvents() > 0 || handled;
        Sync();
      } while (XQLength(dpy) > 0);
      std::lock_guard<std::mutex> lock(mutex);
      reading = false;
      again = missedWake;
    }
    return handled;
  }

  // ---- windows to the server ---------------------------------------------------------

  ::Window CreateXWindow(platform::Window& w, const Rect& rect) {
    XSetWindowAttributes attrs{};
    attrs.background_pixel = BlackPixel(dpy, screen);
    attrs.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                       KeyPressMask | KeyReleaseMask | StructureNotifyMask | LeaveWindowMask |
                       EnterWindowMask | FocusChangeMask | KeymapStateMask;
    attrs.bit_gravity = NorthWestGravity;
    ::Window xwin = XCreateWindow(dpy, root, rect.left, rect.top, unsigned(rect.Width()),
                                  unsigned(rect.Height()), 0, CopyFromParent, InputOutput,
                                  CopyFromParent, CWBackPixel | CWEventMask | CWBitGravity, &attrs);
    // Owner-drawn windows have no frame of the window manager's.
    long motif[5] = {2 /* decorations */, 0, 0, 0, 0};
    XChangeProperty(dpy, xwin, motifHints, motifHints, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(motif), 5);
    XSetWMProtocols(dpy, xwin, &wmDeleteWindow, 1);
    XSizeHints hints{};
    hints.flags = USPosition | PPosition | USSize | PSize;
    hints.x = rect.left;
    hints.y = rect.top;
    hints.width = rect.Width();
    hints.height = rect.Height();
    XSetWMNormalHints(dpy, xwin, &hints);
    XWMHints wmHints{};
    wmHints.flags = InputHint;
    wmHints.input = w.IsNoActivate() ? False : True;
    XSetWMHints(dpy, xwin, &wmHints);
    std::string cls = w.ClassName().empty() ? std::string("GameCentre") : w.ClassName();
    XClassHint classHint{const_cast<char*>(cls.c_str()), const_cast<char*>("GameCentre")};
    XSetClassHint(dpy, xwin, &classHint);
    std::vector<Atom> states;
    if (w.IsTopMost())
      states.push_back(netWmStateAbove);
    if (w.IsToolWindow()) {
      states.push_back(netWmStateSkipTaskbar);
      XChangeProperty(dpy, xwin, netWmWindowType, XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<unsigned char*>(&netWmWindowTypeUtility), 1);
    }
    if (!states.empty()) {
      XChangeProperty(dpy, xwin, netWmState, XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<unsigned char*>(states.data()), int(states.size()));
    }
    if (platform::Window* owner = w.Owner()) {
      auto it = windows.find(owner->TopLevel()->Handle());
      if (it != windows.end() && it->second.xwin)
        XSetTransientForHint(dpy, xwin, it->second.xwin);
    }
    byXWindow[xwin] = w.Handle();
    return xwin;
  }

  void ApplyShape(XWindowState& s, const Region& region, bool has) {
    if (!hasShape)
      return;
    if (has == s.hasShape && (!has || region == s.shape))
      return;
    if (!has) {
      shapeApi.combineMask(dpy, s.xwin, ShapeBounding, 0, 0, None, ShapeSet);
    } else {
      std::vector<XRectangle> rects;
      rects.reserve(region.Rects().size());
      for (const Rect& r : region.Rects()) {
        rects.push_back(XRectangle{short(r.left), short(r.top), (unsigned short)r.Width(),
                                   (unsigned short)r.Height()});
      }
      shapeApi.combineRectangles(dpy, s.xwin, ShapeBounding, 0, 0, rects.data(), int(rects.size()),
                                 ShapeSet, YXBanded);
    }
    s.hasShape = has;
    s.shape = region;
  }

  // ---- shared images -------------------------------------------------------------------

  // Lets the server let go of the window's shared image; its memory stays mapped while the
  // window's surface still lives in it (until the surface is resized or let go).
  void ReleaseShm(XWindowState& s) {
    if (!s.shared)
      return;
    s.shared->WaitIdle();
    shmApi.detach(dpy, &s.shared->shm);
    XSync(dpy, False);
    s.shared->dpy = nullptr;
    s.shared->roundTrip = nullptr;
    s.shared.reset();
  }

  // A shared image the window's surface lives in, made when the surface does not live in
  // one yet (the pixels move there once: the server reads what the window paints, with no
  // second copy); false (and shared memory given up for this connection) when the server
  // cannot attach it, as with a server on another machine.
  bool EnsureShm(XWindowState& s, platform::Window& w) {
    const Surface& surface = w.GetSurface();
    if (s.shared && surface.Memory() == s.shared.get())
      return true;
    ReleaseShm(s);
    // The image keeps the address of its segment record: the record lives with it.
    auto shared = std::make_shared<SharedImage>();
    XImage* image = shmApi.createImage(dpy, visual, unsigned(depth), ZPixmap, nullptr, &shared->shm,
                                       unsigned(surface.Width()), unsigned(surface.Height()));
    if (!image)
      return GiveUpShm();
    shared->image = image;
    if (image->bits_per_pixel != 32 || image->bytes_per_line != surface.Stride())
      return GiveUpShm();
    shared->shm.shmid = shmget(IPC_PRIVATE, size_t(image->bytes_per_line) * size_t(image->height),
                               IPC_CREAT | 0600);
    if (shared->shm.shmid < 0)
      return GiveUpShm();
    char* address = static_cast<char*>(shmat(shared->shm.shmid, nullptr, 0));
    if (address == reinterpret_cast<char*>(-1)) {
      shmctl(shared->shm.shmid, IPC_RMID, nullptr);
      return GiveUpShm();
    }
    shared->shm.shmaddr = address;
    shared->shm.readOnly = True;
    image->data = address;
    XSync(dpy, False);
    g_attachFailed = false;
    auto previous = XSetErrorHandler(NoteAttachError);
    shmApi.attach(dpy, &shared->shm);
    XSync(dpy, False);
    XSetErrorHandler(previous);
    // Marked for removal now: the segment goes when both sides have let go of it.
    shmctl(shared->shm.shmid, IPC_RMID, nullptr);
    if (g_attachFailed)
      return GiveUpShm();
    shared->dpy = dpy;
    shared->roundTrip = [this] { RoundTrip(); };
    w.MoveSurfaceInto(shared);
    if (surface.Memory() != shared.get()) {
      ReleaseShmOf(shared);
      return false;
    }
    s.shared = std::move(shared);
    return true;
  }

  void ReleaseShmOf(const std::shared_ptr<SharedImage>& shared) {
    shmApi.detach(dpy, &shared->shm);
    XSync(dpy, False);
    shared->dpy = nullptr;
    shared->roundTrip = nullptr;
  }

  bool GiveUpShm() {
    useShm = false;
    return false;
  }

  void Present(platform::Window& w, XWindowState& s, Region damage) {
    const Surface& surface = w.GetSurface();
    if (surface.IsEmpty() || !directPixels) {
      s.fullDamage = false;
      return;
    }
    if (s.fullDamage)
      damage = Region::FromRect(surface.Bounds());
    s.fullDamage = false;
    if (damage.IsEmpty())
      return;
    // The surface's premultiplied words are taken as they are: alpha is dropped, which is
    // the picture composed on black. A small change (a running text, a button) goes over the
    // connection: copying it there costs no more than into the shared image, and it leaves
    // nothing the server may still be reading, so the next change needs no round trip (which
    // would wake the program once more for every step of an animation).
    if (useShm && DamagedPixels(damage, surface) >= kSharedMemoryPixels && EnsureShm(s, w)) {
      PresentShared(surface, s, damage);
      return;
    }
    XImage* image =
        XCreateImage(dpy, visual, unsigned(depth), ZPixmap, 0,
                     reinterpret_cast<char*>(const_cast<uint32_t*>(surface.Pixels())),
                     unsigned(surface.Width()), unsigned(surface.Height()), 32, surface.Stride());
    if (!image)
      return;
    for (const Rect& r0 : damage.Rects()) {
      Rect r = r0.Intersected(surface.Bounds());
      if (r.IsEmpty())
        continue;
      XPutImage(dpy, s.xwin, gc, image, r.left, r.top, r.left, r.top, unsigned(r.Width()),
                unsigned(r.Height()));
    }
    image->data = nullptr;  // the pixels stay the surface's
    XDestroyImage(image);
  }

  static int64_t DamagedPixels(const Region& damage, const Surface& surface) {
    int64_t pixels = 0;
    for (const Rect& r : damage.Rects()) {
      const Rect in = r.Intersected(surface.Bounds());
      pixels += int64_t(in.Width()) * in.Height();
    }
    return pixels;
  }

  // Has the server take the damaged rectangles from the shared image the surface lives in;
  // the image is busy until the server is known to have handled the last of them, and the
  // window waits for that before it paints again.
  void PresentShared(const Surface& surface, XWindowState& s, const Region& damage) {
    SharedImage& shared = *s.shared;
    bool any = false;
    for (const Rect& r0 : damage.Rects()) {
      Rect r = r0.Intersected(surface.Bounds());
      if (r.IsEmpty())
        continue;
      shmApi.putImage(dpy, s.xwin, gc, shared.image, r.left, r.top, r.left, r.top,
                      unsigned(r.Width()), unsigned(r.Height()), False);
      any = true;
    }
    if (any) {
      shared.busy = true;
      shared.lastPut = NextRequest(dpy) - 1;
    }
  }

  // A cursor file shows as itself; one that could not be read, as the arrow.
  ::Cursor XCursorFor(const Cursor& c) {
    if (!c.IsFromFile())
      return StandardXCursor(c.Shape());
    ::Cursor xc = FileXCursor(c.Picture());
    return xc ? xc : StandardXCursor(StandardCursor::kArrow);
  }

  ::Cursor StandardXCursor(StandardCursor shape) {
    const int glyph = int(CursorShapeOf(shape));
    auto it = xcursors.find(glyph);
    if (it != xcursors.end())
      return it->second;
    ::Cursor xc = XCreateFontCursor(dpy, unsigned(glyph));
    xcursors[glyph] = xc;
    return xc;
  }

  // An X cursor of the file's picture and hot spot: full colour and alpha through the
  // RENDER extension, or Xcursor's two-colour rendering of it where the server lacks that.
  // 0 when no cursor could be made.
  ::Cursor FileXCursor(const std::shared_ptr<const CursorPicture>& picture) {
    if (!picture || picture->pixels.IsEmpty())
      return 0;
    DropUnusedFileCursors();
    auto it = fileCursors.find(picture.get());
    if (it != fileCursors.end())
      return it->second.xcursor;
    const Surface& pixels = picture->pixels;
    XcursorImage* image = XcursorImageCreate(pixels.Width(), pixels.Height());
    if (!image)
      return 0;
    image->xhot = XcursorDim(picture->hotSpot.x);
    image->yhot = XcursorDim(picture->hotSpot.y);
    // Both are premultiplied ARGB words.
    std::memcpy(image->pixels, pixels.Pixels(), size_t(pixels.Stride()) * size_t(pixels.Height()));
    ::Cursor xc = XcursorImageLoadCursor(dpy, image);
    XcursorImageDestroy(image);
    if (xc)
      fileCursors[picture.get()] = {picture, xc};
    return xc;
  }

  // Frees the X cursors of pictures that no cursor holds any more (the entry's own copy is
  // the last); a window that still shows one keeps it on the server until it changes.
  void DropUnusedFileCursors() {
    for (auto it = fileCursors.begin(); it != fileCursors.end();) {
      if (it->second.picture.use_count() > 1) {
        ++it;
        continue;
      }
      XFreeCursor(dpy, it->second.xcursor);
      it = fileCursors.erase(it);
    }
  }

  void Sync() {
    if (!dpy)
      return;
    std::vector<WindowHandle> order = TopLevelWindows();  // top first
    std::map<WindowHandle, bool> alive;
    std::vector<::Window> stack;
    for (WindowHandle handle : order) {
      if (pump && handle == pump->Handle())
        continue;
      platform::Window* w = detail::LookupWindow(handle);
      if (!w)
        continue;
      alive[handle] = true;
      XWindowState& s = windows[handle];
      Rect rect = w->WindowRect();
      bool wanted = w->IsShown() && !rect.IsEmpty();
      if (!wanted) {
        if (s.mapped || s.iconic) {
          // An iconified window is withdrawn, so that the window manager forgets its icon.
          XWithdrawWindow(dpy, s.xwin, screen);
          s.mapped = false;
          s.iconic = false;
        }
        // Its surface is let go while it is hidden, and so is the image that mirrors it.
        ReleaseShm(s);
        w->TakeDamage();
        continue;
      }
      if (!w->IsMinimized() && w->InMinimizedGroup()) {
        // Owned by a minimised window: off the screen with it (no icon of its own), back
        // when it is restored.
        if (s.mapped) {
          XUnmapWindow(dpy, s.xwin);
          s.mapped = false;
        }
        w->TakeDamage();
        s.fullDamage = true;
        continue;
      }
      if (w->IsMinimized()) {
        if (!s.iconic && s.xwin)
          Iconify(s);
        w->TakeDamage();
        s.fullDamage = true;
        continue;
      }
      if (s.iconic) {
        Deiconify(s);
      }
      if (!s.xwin) {
        s.xwin = CreateXWindow(*w, rect);
        s.rect = rect;
        s.topMost = w->IsTopMost();
        s.fullDamage = true;
      }
      if (w->DemandsAttention() != s.urgent)
        SetUrgency(s, w->DemandsAttention());
      SetTitle(s, TitleOf(*w));
      SyncIcon(s, *w);
      if (rect != s.rect) {
        XMoveResizeWindow(dpy, s.xwin, rect.left, rect.top, unsigned(rect.Width()),
                          unsigned(rect.Height()));
        if (rect.GetSize() != s.rect.GetSize())
          s.fullDamage = true;
        s.rect = rect;
      }
      Region damage = w->TakeDamage();
      // Shape: the window region, or the opaque pixels of a per-pixel-alpha window (looked
      // at again only when something was painted).
      if (w->HasRegion()) {
        ApplyShape(s, w->GetRegion(), true);
      } else if (w->GetLayeredMode() == LayeredMode::kPerPixelAlpha) {
        if (!damage.IsEmpty() || s.fullDamage || !s.hasShape) {
          ApplyShape(s, Region::FromAlpha(w->GetSurface(), 0), true);
        }
      } else {
        ApplyShape(s, Region(), false);
      }
      int opacity = w->GetLayeredMode() == LayeredMode::kConstantAlpha ? w->LayeredAlpha() : 255;
      if (opacity != s.opacity) {
        if (opacity >= 255) {
          XDeleteProperty(dpy, s.xwin, netWmOpacity);
        } else {
          unsigned long value = (unsigned long)(0xFFFFFFFFull * unsigned(opacity) / 255u);
          XChangeProperty(dpy, s.xwin, netWmOpacity, XA_CARDINAL, 32, PropModeReplace,
                          reinterpret_cast<unsigned char*>(&value), 1);
        }
        s.opacity = opacity;
      }
      if (!s.mapped) {
        if (GetActiveWindow() != handle) {
          // Shown without activation: a window manager leaves the focus where it is.
          unsigned long zero = 0;
          XChangeProperty(dpy, s.xwin, netWmUserTime, XA_CARDINAL, 32, PropModeReplace,
                          reinterpret_cast<unsigned char*>(&zero), 1);
        }
        XMapWindow(dpy, s.xwin);
        s.mapped = true;
        s.fullDamage = true;
      }
      Present(*w, s, std::move(damage));
      stack.push_back(s.xwin);
    }
    // The layer's z-order (top-most windows first) is the stacking order.
    if (stack != lastStack && !stack.empty()) {
      XRaiseWindow(dpy, stack.front());
      XRestackWindows(dpy, stack.data(), int(stack.size()));
      lastStack = stack;
    }
    // Windows that are gone.
    for (auto it = windows.begin(); it != windows.end();) {
      if (alive.count(it->first)) {
        ++it;
        continue;
      }
      ReleaseShm(it->second);
      FreeIconPixmaps(it->second);
      if (it->second.xwin) {
        byXWindow.erase(it->second.xwin);
        ime.Forget(it->second.xwin);
        DestroyTopLevelWindow(it->second.xwin);
      }
      it = windows.erase(it);
    }
    SyncNativeChildren();
    SyncTrayIcons();
    clipboard.Sync();
    // The cursor.
    Cursor cursor = CurrentCursor();
    if (!cursorSet || !(cursor == lastCursor)) {
      ::Cursor xc = XCursorFor(cursor);
      for (auto& [handle, s] : windows) {
        if (s.xwin)
          XDefineCursor(dpy, s.xwin, xc);
      }
      lastCursor = cursor;
      cursorSet = true;
    }
    // Keyboard focus follows the active window.
    WindowHandle active = GetActiveWindow();
    if (active != lastActive) {
      auto it = windows.find(active);
      if (it != windows.end() && it->second.mapped) {
        XSetInputFocus(dpy, it->second.xwin, RevertToParent, CurrentTime);
      }
      lastActive = active;
    }
    XFlush(dpy);
  }

  // ---- attention ------------------------------------------------------------------------

  // The window's urgency hint (ICCCM): task bars flash the window's entry while it is set.
  void SetUrgency(XWindowState& s, bool urgent) {
    XWMHints* hints = XGetWMHints(dpy, s.xwin);
    XWMHints fresh{};
    XWMHints* h = hints ? hints : &fresh;
    if (urgent)
      h->flags |= XUrgencyHint;
    else
      h->flags &= ~XUrgencyHint;
    XSetWMHints(dpy, s.xwin, h);
    if (hints)
      XFree(hints);
    s.urgent = urgent;
  }

  // ---- titles ----------------------------------------------------------------------------

  // What a task bar shows for the window: its own title, else its owner's (a dialog is
  // the program's), UTF-8.
  static std::string TitleOf(const platform::Window& w) {
    for (const platform::Window* at = &w; at; at = at->Owner()) {
      const platform::Window* top = at->TopLevel();
      if (!top->Title().empty())
        return GbkToUtf8(top->Title());
    }
    return {};
  }

  // WM_NAME in the form the ICCCM asks (Latin-1, or compound text for Chinese) for older
  // window managers, _NET_WM_NAME in UTF-8 for the rest; the icon names likewise.
  void SetTitle(XWindowState& s, const std::string& utf8) {
    if (s.title == utf8)
      return;
    s.title = utf8;
    char* list[] = {const_cast<char*>(utf8.c_str())};
    XTextProperty text{};
    if (Xutf8TextListToTextProperty(dpy, list, 1, XStdICCTextStyle, &text) == Success) {
      XSetWMName(dpy, s.xwin, &text);
      XSetWMIconName(dpy, s.xwin, &text);
      XFree(text.value);
    }
    for (Atom name : {netWmName, netWmIconName})
      XChangeProperty(dpy, s.xwin, name, utf8String, 8, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(utf8.data()), int(utf8.size()));
  }

  // ---- icons -----------------------------------------------------------------------------

  // The window whose icon a task bar shows for `w`: its own, else its owner's (a dialog is
  // the program's); null when none has one.
  static const platform::Window* IconSource(const platform::Window& w) {
    for (const platform::Window* at = &w; at; at = at->Owner()) {
      const platform::Window* top = at->TopLevel();
      if (!top->Icon().IsEmpty())
        return top;
    }
    return nullptr;
  }

  // _NET_WM_ICON (EWMH: width, height, then the rows as ARGB cardinals with straight
  // alpha) for today's window managers and task bars; WM_HINTS' icon pixmap and mask (ICCCM)
  // for the older ones. Set again only when the picture changes.
  void SyncIcon(XWindowState& s, const platform::Window& w) {
    const platform::Window* source = IconSource(w);
    const uint64_t serial = source ? source->IconSerial() : 0;
    if (serial == s.iconSerial)
      return;
    s.iconSerial = serial;
    // The hints name the old pixmaps until the new hints are set: they are freed after.
    const Pixmap oldPixmap = s.iconPixmap, oldMask = s.iconMask;
    s.iconPixmap = s.iconMask = 0;
    if (!source) {
      XDeleteProperty(dpy, s.xwin, netWmIcon);
    } else {
      const Surface& icon = source->Icon();
      // Format 32 properties travel as longs in Xlib, whatever their width.
      std::vector<unsigned long> cardinals;
      cardinals.reserve(2 + size_t(icon.Width()) * size_t(icon.Height()));
      cardinals.push_back(static_cast<unsigned long>(icon.Width()));
      cardinals.push_back(static_cast<unsigned long>(icon.Height()));
      for (int y = 0; y < icon.Height(); ++y)
        for (int x = 0; x < icon.Width(); ++x)
          cardinals.push_back(StraightAlpha(icon.Row(y)[x]));
      XChangeProperty(dpy, s.xwin, netWmIcon, XA_CARDINAL, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(cardinals.data()),
                      int(cardinals.size()));
      MakeIconPixmaps(s, icon);
    }
    XWMHints* hints = XGetWMHints(dpy, s.xwin);
    XWMHints fresh{};
    XWMHints* h = hints ? hints : &fresh;
    h->flags &= ~(IconPixmapHint | IconMaskHint);
    if (s.iconPixmap) {
      h->flags |= IconPixmapHint | IconMaskHint;
      h->icon_pixmap = s.iconPixmap;
      h->icon_mask = s.iconMask;
    }
    XSetWMHints(dpy, s.xwin, h);
    if (hints)
      XFree(hints);
    FreePixmaps(oldPixmap, oldMask);
  }

  // A premultiplied pixel with its colour divided back by its alpha (rounded).
  static unsigned long StraightAlpha(uint32_t argb) {
    const uint32_t a = argb >> 24;
    if (a == 0 || a == 255)
      return a == 0 ? 0 : argb;
    auto channel = [&](int shift) {
      const uint32_t c = (argb >> shift) & 0xFF;
      return std::min<uint32_t>(255, (c * 255 + a / 2) / a) << shift;
    };
    return (a << 24) | channel(16) | channel(8) | channel(0);
  }

  // The icon composed on black in a pixmap of the screen's depth, and a bitmap of its pixels
  // at least half opaque (X bitmap order: rows of whole bytes, the first pixel in the lowest
  // bit). Nothing when the screen takes other pixels than ours.
  void MakeIconPixmaps(XWindowState& s, const Surface& icon) {
    if (!directPixels)
      return;
    const unsigned width = unsigned(icon.Width()), height = unsigned(icon.Height());
    XImage* image = XCreateImage(dpy, visual, unsigned(depth), ZPixmap, 0,
                                 reinterpret_cast<char*>(const_cast<uint32_t*>(icon.Pixels())),
                                 width, height, 32, icon.Stride());
    if (!image)
      return;
    s.iconPixmap = XCreatePixmap(dpy, root, width, height, unsigned(depth));
    XPutImage(dpy, s.iconPixmap, gc, image, 0, 0, 0, 0, width, height);
    image->data = nullptr;  // the pixels stay the icon's
    XDestroyImage(image);
    const size_t rowBytes = (width + 7) / 8;
    std::vector<char> bits(rowBytes * height, 0);
    for (int y = 0; y < icon.Height(); ++y)
      for (int x = 0; x < icon.Width(); ++x)
        if ((icon.Row(y)[x] >> 24) >= 0x80)
          bits[size_t(y) * rowBytes + size_t(x) / 8] |= char(1 << (x % 8));
    s.iconMask = XCreateBitmapFromData(dpy, root, bits.data(), width, height);
  }

  void FreeIconPixmaps(XWindowState& s) {
    FreePixmaps(s.iconPixmap, s.iconMask);
    s.iconPixmap = s.iconMask = 0;
  }

  void FreePixmaps(Pixmap pixmap, Pixmap mask) {
    if (pixmap)
      XFreePixmap(dpy, pixmap);
    if (mask)
      XFreePixmap(dpy, mask);
  }

  // ---- minimising ------------------------------------------------------------------------

  bool HasWindowManager() { return XGetSelectionOwner(dpy, wmManager) != None; }

  // A window manager iconifies it (and shows it in its task bar); without one the window is
  // unmapped, so that it leaves the screen and comes back when the layer restores it.
  void Iconify(XWindowState& s) {
    s.iconic = true;
    if (!s.mapped)
      return;
    if (HasWindowManager()) {
      XIconifyWindow(dpy, s.xwin, screen);
    } else {
      XUnmapWindow(dpy, s.xwin);
    }
    s.mapped = false;
  }

  // Mapping an iconic window makes it normal again (ICCCM); a window manager that keeps
  // windows iconic until asked is asked to activate it too.
  void Deiconify(XWindowState& s) {
    s.iconic = false;
    XMapWindow(dpy, s.xwin);
    if (HasWindowManager()) {
      XEvent e{};
      e.xclient.type = ClientMessage;
      e.xclient.window = s.xwin;
      e.xclient.message_type = netActiveWindow;
      e.xclient.format = 32;
      e.xclient.data.l[0] = 2;  // from a pager: the request is the user's
      e.xclient.data.l[1] = CurrentTime;
      XSendEvent(dpy, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    }
    s.mapped = true;
    s.fullDamage = true;
  }

  // The window's WM_STATE as its window manager set it (1 normal, 3 iconic), 0 when unset.
  long WmStateOf(::Window xwin) {
    Atom type;
    int format;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    long state = 0;
    if (XGetWindowProperty(dpy, xwin, wmState, 0, 2, False, wmState, &type, &format, &count, &after,
                           &data) == Success &&
        data && format == 32 && count >= 1)
      state = reinterpret_cast<long*>(data)[0];
    if (data)
      XFree(data);
    return state;
  }

  // The window manager minimised a window (its own button, a key) or restored it (the task
  // bar): the layer follows.
  void FollowIconicState(WindowHandle handle, bool mapped) {
    platform::Window* w = detail::LookupWindow(handle);
    auto it = windows.find(handle);
    if (!w || it == windows.end() || !w->IsShown())
      return;
    XWindowState& s = it->second;
    if (!mapped && !w->IsMinimized() && s.mapped && WmStateOf(s.xwin) == IconicState) {
      s.iconic = true;
      s.mapped = false;
      w->Show(ShowMode::kMinimize);
    } else if (mapped && w->IsMinimized() && s.iconic) {
      s.iconic = false;
      s.mapped = true;
      s.fullDamage = true;
      w->Show(ShowMode::kRestore);
    }
  }

  // ---- tray icons -----------------------------------------------------------------------

  // Docks each shown icon in the tray (the system-tray protocol: a request to the owner of
  // _NET_SYSTEM_TRAY_S<n>, which embeds our window through XEmbed) and draws its picture;
  // icons that were removed lose their windows, which undocks them.
  void SyncTrayIcons() {
    const std::vector<TrayIcon*> shown = TrayIcon::Shown();
    ::Window manager = 0;
    bool managerKnown = false;
    for (TrayIcon* icon : shown) {
      TrayState& t = trays[icon];
      if (!t.xwin)
        t.xwin = CreateTrayWindow(*icon);
      if (!t.docked && (trayLookup || !managerKnown)) {
        if (!managerKnown) {
          manager = XGetSelectionOwner(dpy, traySelection);
          managerKnown = true;
        }
        if (manager) {
          XEvent e{};
          e.xclient.type = ClientMessage;
          e.xclient.window = manager;
          e.xclient.message_type = trayOpcode;
          e.xclient.format = 32;
          e.xclient.data.l[0] = CurrentTime;
          e.xclient.data.l[1] = 0;  // SYSTEM_TRAY_REQUEST_DOCK
          e.xclient.data.l[2] = long(t.xwin);
          XSendEvent(dpy, manager, False, NoEventMask, &e);
          t.docked = true;
          t.placeKnown = false;
        }
      }
      if (t.docked && !t.placeKnown)
        PlaceTrayIcon(*icon, t);
      if (t.docked && !t.painted)
        PaintTrayIcon(*icon, t);
    }
    trayLookup = false;
    for (auto it = trays.begin(); it != trays.end();) {
      if (std::find(shown.begin(), shown.end(), it->first) != shown.end()) {
        ++it;
        continue;
      }
      if (it->second.xwin)
        XDestroyWindow(dpy, it->second.xwin);
      it = trays.erase(it);
    }
  }

  ::Window CreateTrayWindow(const TrayIcon& icon) {
    XSetWindowAttributes attrs{};
    attrs.background_pixel = BlackPixel(dpy, screen);
    attrs.event_mask = ButtonPressMask | ButtonReleaseMask | ExposureMask | StructureNotifyMask;
    ::Window xwin = XCreateWindow(dpy, root, 0, 0, 24, 24, 0, CopyFromParent, InputOutput,
                                  CopyFromParent, CWBackPixel | CWEventMask, &attrs);
    unsigned long info[2] = {0, 1};  // XEmbed version 0, mapped
    XChangeProperty(dpy, xwin, xembedInfo, xembedInfo, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(info), 2);
    std::string tip = GbkToUtf8(icon.Tip());
    XChangeProperty(dpy, xwin, netWmName, utf8String, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(tip.data()), int(tip.size()));
    XClassHint classHint{const_cast<char*>("TrayIcon"), const_cast<char*>("GameCentre")};
    XSetClassHint(dpy, xwin, &classHint);
    return xwin;
  }

  // The icon of one of our tray windows; `gone` when the window's icon was removed (or
  // destroyed) since the last sync, which has not taken the window away yet.
  TrayIcon* TrayOf(::Window xwin, bool* gone) {
    *gone = false;
    for (auto& [icon, t] : trays) {
      if (t.xwin != xwin)
        continue;
      const std::vector<TrayIcon*> shown = TrayIcon::Shown();
      if (std::find(shown.begin(), shown.end(), icon) != shown.end())
        return icon;
      *gone = true;
      return nullptr;
    }
    return nullptr;
  }

  void PlaceTrayIcon(TrayIcon& icon, TrayState& t) {
    ::Window rootRet = 0, child = 0;
    int x = 0, y = 0;
    unsigned int w = 0, h = 0, border = 0, depthRet = 0;
    if (!XGetGeometry(dpy, t.xwin, &rootRet, &x, &y, &w, &h, &border, &depthRet))
      return;
    XTranslateCoordinates(dpy, t.xwin, root, 0, 0, &x, &y, &child);
    icon.SetDocked(true, Rect::FromXYWH(x, y, int(w), int(h)));
    if (Size{int(w), int(h)} != t.size) {
      t.size = {int(w), int(h)};
      t.painted = false;
    }
    t.placeKnown = true;
  }

  // The picture scaled to the window, composed on black (the tray's own background is not
  // known to us).
  void PaintTrayIcon(const TrayIcon& icon, TrayState& t) {
    t.painted = true;
    if (!directPixels || t.size.width <= 0 || t.size.height <= 0 || icon.Picture().IsEmpty())
      return;
    Surface pixels(t.size.width, t.size.height);
    pixels.Fill(0xFF000000u);
    DeviceContext dc(pixels);
    dc.DrawSurface(icon.Picture(), icon.Picture().Bounds(), pixels.Bounds());
    XImage* image = XCreateImage(dpy, visual, unsigned(depth), ZPixmap, 0,
                                 reinterpret_cast<char*>(pixels.Pixels()), unsigned(pixels.Width()),
                                 unsigned(pixels.Height()), 32, pixels.Stride());
    if (!image)
      return;
    XPutImage(dpy, t.xwin, gc, image, 0, 0, 0, 0, unsigned(pixels.Width()),
              unsigned(pixels.Height()));
    image->data = nullptr;
    XDestroyImage(image);
  }

  // The player's clicks on an icon, and what its tray does to its window.
  bool HandleTrayEvent(const XEvent& e) {
    if (e.type == ClientMessage && e.xclient.window == root) {
      if (Atom(e.xclient.message_type) == managerAtom && Atom(e.xclient.data.l[1]) == traySelection)
        trayLookup = true;
      return false;
    }
    bool gone = false;
    TrayIcon* icon = TrayOf(e.xany.window, &gone);
    if (!icon)
      return gone;  // the events of a window whose icon is gone reach no one
    TrayState& t = trays[icon];
    switch (e.type) {
      case ButtonPress:
        // The owner's menu opens where the pointer is.
        Input::MouseMove({e.xbutton.x_root, e.xbutton.y_root});
        if (e.xbutton.button == Button1) {
          const bool dbl = t.lastPress != 0 && e.xbutton.time - t.lastPress <= Time(kDoubleClickMs);
          t.lastPress = dbl ? 0 : e.xbutton.time;
          icon->Notify(dbl ? kTrayLButtonDblClk : kTrayLButtonDown);
        } else if (e.xbutton.button == Button3) {
          icon->Notify(kTrayRButtonDown);
        }
        break;
      case ButtonRelease:
        if (e.xbutton.button == Button1)
          icon->Notify(kTrayLButtonUp);
        else if (e.xbutton.button == Button3)
          icon->Notify(kTrayRButtonUp);
        break;
      case Expose:
        t.painted = false;
        break;
      case ConfigureNotify:
        t.placeKnown = false;
        break;
      case ReparentNotify:
        // Back on the root window: the tray went away; dock again when one comes.
        if (e.xreparent.parent == root) {
          t.docked = false;
          icon->SetDocked(false, {});
          trayLookup = true;
        }
        t.placeKnown = false;
        break;
      default:
        break;
    }
    return true;
  }

  // ---- native children ------------------------------------------------------------------

  // Sizes the windows another program embedded in `xwin` to fill it.
  void FitEmbedded(::Window xwin, const Rect& rect) {
    ::Window rootReturn = 0, parentReturn = 0, *kids = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(dpy, xwin, &rootReturn, &parentReturn, &kids, &count))
      return;
    for (unsigned int i = 0; i < count; ++i)
      XMoveResizeWindow(dpy, kids[i], 0, 0, unsigned(rect.Width()), unsigned(rect.Height()));
    if (kids)
      XFree(kids);
  }

  // The embedder's end of an embedding (XEmbed): the windows another program embedded in
  // `xwin` go back to the root window, unmapped, before `xwin` goes. That program then ends
  // its part itself (a GtkPlug hears the reparent and closes), instead of finding its
  // window destroyed under it and drawing into a window that is no more.
  void ReleaseEmbedded(::Window xwin) {
    ::Window rootReturn = 0, parentReturn = 0, *kids = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(dpy, xwin, &rootReturn, &parentReturn, &kids, &count))
      return;
    for (unsigned int i = 0; i < count; ++i) {
      XUnmapWindow(dpy, kids[i]);
      XReparentWindow(dpy, kids[i], root, 0, 0);
    }
    if (kids)
      XFree(kids);
  }

  void DestroyNativeWindow(::Window xwin) {
    ReleaseEmbedded(xwin);
    XDestroyWindow(dpy, xwin);
  }

  // A top-level window goes with the native windows in it: theirs are released first.
  void DestroyTopLevelWindow(::Window xwin) {
    for (auto& [handle, s] : natives)
      if (s.xwin && s.parent == xwin)
        ReleaseEmbedded(s.xwin);
    XDestroyWindow(dpy, xwin);
  }

  // The child keeps its place in `natives` (and what it was last seen as) without a window.
  void DropNativeWindow(NativeState& s) {
    if (s.xwin)
      DestroyNativeWindow(s.xwin);
    s.xwin = 0;
    s.mapped = false;
  }

  void SyncNativeChildren() {
    std::map<WindowHandle, bool> wanted;
    for (NativeChild* child : std::vector<NativeChild*>(NativeChildren())) {
      WindowHandle handle = child->NativeChildHost();
      platform::Window* w = detail::LookupWindow(handle);
      if (!w)
        continue;
      platform::Window* top = w->TopLevel();
      auto topState = windows.find(top->Handle());
      ::Window parent = topState == windows.end() ? 0 : topState->second.xwin;
      NativeState& s = natives[handle];
      wanted[handle] = true;
      const uint64_t registration = NativeChildRegistration(child);
      if (s.xwin && s.registration != registration) {
        // Let go and registered again since the last turn (a page that failed in the old
        // window): it gets a new window, as it would have had it been away for a turn.
        DestroyNativeWindow(s.xwin);
        s = NativeState{};
      }
      if (s.xwin && s.parent != parent) {  // its top-level window went away
        s = NativeState{};
        child->OnNativeWindow(0);
      }
      if (!parent)
        continue;
      Rect onScreen = w->WindowRect();
      Rect topRect = top->WindowRect();
      Rect rect = Rect::FromXYWH(onScreen.left - topRect.left, onScreen.top - topRect.top,
                                 onScreen.Width(), onScreen.Height());
      bool visible = w->IsVisible() && !rect.IsEmpty();
      const bool becameVisible = visible && !s.shown;
      s.shown = visible;
      if (!child->WantsNativeWindow()) {
        // Its own pixels show; it hears when it is shown again (its window or a parent's).
        DropNativeWindow(s);
        if (becameVisible)
          child->OnNativeChildShown();
        continue;
      }
      // Hidden (itself or an ancestor), a child keeps its window, unmapped below: what is
      // embedded there (a page, with its place and what it changed) is there again when the
      // child shows, without being made anew.
      if (!s.xwin) {
        // Made when the child shows, so a page that is not shown costs no browser.
        if (!visible)
          continue;
        XSetWindowAttributes attrs{};
        attrs.background_pixel = WhitePixel(dpy, screen);
        attrs.event_mask = SubstructureNotifyMask;
        s.xwin = XCreateWindow(dpy, parent, rect.left, rect.top, unsigned(rect.Width()),
                               unsigned(rect.Height()), 0, CopyFromParent, InputOutput,
                               CopyFromParent, CWBackPixel | CWEventMask, &attrs);
        s.parent = parent;
        s.rect = rect;
        s.registration = registration;
        // The window is on the server before another program is told its id: a program
        // that embeds itself in a window the server has not made yet finds none.
        XSync(dpy, False);
        child->OnNativeWindow(uint64_t(s.xwin));
        if (!child->WantsNativeWindow()) {
          // It failed at once (its browser cannot start): mapped, the window would hide
          // the failure it paints until the next turn.
          DropNativeWindow(s);
          continue;
        }
      } else if (rect != s.rect && !rect.IsEmpty()) {
        XMoveResizeWindow(dpy, s.xwin, rect.left, rect.top, unsigned(rect.Width()),
                          unsigned(rect.Height()));
        FitEmbedded(s.xwin, rect);
        s.rect = rect;
      }
      if (visible != s.mapped) {
        if (visible)
          XMapRaised(dpy, s.xwin);
        else
          XUnmapWindow(dpy, s.xwin);
        s.mapped = visible;
      }
    }
    for (auto it = natives.begin(); it != natives.end();) {
      if (wanted.count(it->first)) {
        ++it;
        continue;
      }
      if (it->second.xwin)
        DestroyNativeWindow(it->second.xwin);
      it = natives.erase(it);
    }
  }

  // Another program embedded a window in a native child (created in it, or moved into it):
  // the embedder maps and sizes it.
  bool HandleEmbedding(const XEvent& e) {
    ::Window parent = 0, child = 0;
    if (e.type == CreateNotify) {
      parent = e.xcreatewindow.parent;
      child = e.xcreatewindow.window;
    } else if (e.type == ReparentNotify) {
      parent = e.xreparent.parent;
      child = e.xreparent.window;
    } else {
      return false;
    }
    for (auto& [handle, s] : natives) {
      if (s.xwin && s.xwin == parent && e.xany.window == parent) {
        XMoveResizeWindow(dpy, child, 0, 0, unsigned(s.rect.Width()), unsigned(s.rect.Height()));
        XMapWindow(dpy, child);
        XFlush(dpy);
        return true;
      }
    }
    return false;
  }

  // ---- the server's events to the layer ----------------------------------------------

  // The server hands a press to the window the player sees under the pointer. Where the
  // layer's stacking says another window lies on top there (a window manager raised the
  // pressed one, or showed it again from its task bar), the pressed window comes to the top
  // first, so that the press reaches the window on the screen and not one hidden under it.
  void RaisePressedWindow(WindowHandle handle, Point at) {
    platform::Window* pressed = detail::LookupWindow(handle);
    if (!pressed || !pressed->IsVisible() || pressed->InMinimizedGroup() ||
        GetCapture() != kNoWindow)
      return;
    platform::Window* routed = WindowFromPoint(at);
    if (routed && routed->TopLevel() == pressed)
      return;
    pressed->BringToTop();
  }

  WindowHandle HandleOf(::Window xwin) {
    auto it = byXWindow.find(xwin);
    return it == byXWindow.end() ? kNoWindow : it->second;
  }

  // The events that had come, handed out; how many.
  size_t DrainEvents() {
    if (!dpy)
      return 0;
    size_t drained = 0;
    while (XPending(dpy) > 0) {
      XEvent e;
      XNextEvent(dpy, &e);
      ++drained;
      if (!ime.Filter(e))
        Handle(e);
    }
    return drained;
  }

  void Handle(XEvent& e) {
    if (HandleEmbedding(e) || clipboard.Handle(e))
      return;
    if (e.type == ButtonPress || e.type == ButtonRelease)
      clipboard.NoteTime(e.xbutton.time);
    else if (e.type == KeyPress || e.type == KeyRelease)
      clipboard.NoteTime(e.xkey.time);
    if (HandleTrayEvent(e))
      return;
    WindowHandle handle = HandleOf(e.xany.window);
    switch (e.type) {
      case Expose: {
        auto it = windows.find(handle);
        if (it != windows.end())
          it->second.fullDamage = true;
        break;
      }
      case MotionNotify: {
        // Only the latest position of a run of moves matters.
        XEvent next;
        while (XCheckTypedWindowEvent(dpy, e.xmotion.window, MotionNotify, &next))
          e = next;
        Input::SetModifiers(ModifiersOf(e.xmotion.state));
        Input::MouseMove({e.xmotion.x_root, e.xmotion.y_root});
        break;
      }
      case ButtonPress: {
        Point at{e.xbutton.x_root, e.xbutton.y_root};
        RaisePressedWindow(handle, at);
        Input::SetModifiers(ModifiersOf(e.xbutton.state));
        unsigned int b = e.xbutton.button;
        if (b == Button4 || b == Button5) {
          Input::Wheel(at, b == Button4 ? 120 : -120);
          break;
        }
        MouseButton button = b == Button1   ? MouseButton::kLeft
                             : b == Button3 ? MouseButton::kRight
                                            : MouseButton::kMiddle;
        if (b > Button3)
          break;
        bool dbl = !lastWasDouble && b == lastButton &&
                   e.xbutton.time - lastPressTime <= Time(kDoubleClickMs) &&
                   std::abs(at.x - lastPressPoint.x) <= kDoubleClickSlop &&
                   std::abs(at.y - lastPressPoint.y) <= kDoubleClickSlop;
        if (dbl) {
          Input::DoubleClick(button, at);
        } else {
          Input::ButtonDown(button, at);
        }
        lastWasDouble = dbl;
        lastButton = b;
        lastPressTime = e.xbutton.time;
        lastPressPoint = at;
        break;
      }
      case ButtonRelease: {
        unsigned int b = e.xbutton.button;
        if (b > Button3)
          break;
        MouseButton button = b == Button1   ? MouseButton::kLeft
                             : b == Button3 ? MouseButton::kRight
                                            : MouseButton::kMiddle;
        Input::SetModifiers(ModifiersOf(e.xbutton.state));
        Input::ButtonUp(button, {e.xbutton.x_root, e.xbutton.y_root});
        break;
      }
      case LeaveNotify: {
        // Left for something that is not ours, with no button held: no window has the mouse.
        constexpr unsigned int kButtons = Button1Mask | Button2Mask | Button3Mask;
        if (e.xcrossing.mode == NotifyNormal && !(e.xcrossing.state & kButtons) &&
            e.xcrossing.detail != NotifyInferior) {
          ::Window rootRet, child;
          int rx, ry, wx, wy;
          unsigned int mask;
          if (XQueryPointer(dpy, root, &rootRet, &child, &rx, &ry, &wx, &wy, &mask) &&
              HandleOf(child) == kNoWindow) {
            Input::MouseMove({-0x4000000, -0x4000000});
          }
        }
        break;
      }
      case KeyPress:
      case KeyRelease: {
        // Where the server refused detectable auto-repeat, a held key's repeat comes as a
        // release and a press together: the release is dropped, the key stays held, and the
        // press counts as its repeat.
        if (e.type == KeyRelease && heldKeys.RepeatFollows(e.xkey))
          break;
        KeySym sym = 0;
        std::string text;
        if (e.type == KeyPress) {
          text = ime.Lookup(e.xkey, &sym);
        } else {
          char ignored[8];
          XLookupString(&e.xkey, ignored, sizeof ignored, &sym, nullptr);
        }
        Input::SetModifiers(ModifiersOf(e.xkey.state));
        const uint32_t key = KeyOf(sym);
        if (e.type == KeyPress) {
          // A press of a key that was not released is its auto-repeat.
          Input::KeyStroke stroke;
          stroke.key = key;
          stroke.repeat = heldKeys.Press(e.xkey.keycode);
          stroke.code = e.xkey.keycode;
          // Typed text (UTF-8 from the input method) reaches the programs as GBK; control
          // characters are keys, not text.
          bool control = e.xkey.state & ControlMask;
          const unsigned char first = text.empty() ? 0 : static_cast<unsigned char>(text[0]);
          if (!control && first >= 0x20 && first != 0x7F)
            stroke.text = Utf8ToGbk(text);
          Input::Press(stroke);
        } else {
          heldKeys.Release(e.xkey.keycode);
          Input::KeyUp(key, e.xkey.keycode);
        }
        break;
      }
      case KeymapNotify: {
        // Sent right after one of our windows got the focus or the pointer: the keys down now.
        // A key pressed or let go meanwhile in another program's window was pressed where no
        // window of ours saw it.
        const std::bitset<256> changed = heldKeys.Seed(e.xkeymap.key_vector);
        for (unsigned int code = 0; code < changed.size(); ++code)
          if (changed.test(code))
            Input::KeyPressedElsewhere(code);
        break;
      }
      case MappingNotify:
        // The keyboard's layout changed (or a tool remapped a key): look keys up anew.
        XRefreshKeyboardMapping(&e.xmapping);
        break;
      case FocusIn:
      case FocusOut:
        ime.Focus(e.xfocus.window, e.type == FocusIn);
        break;
      case ClientMessage:
        if (e.xclient.message_type == wmProtocols && Atom(e.xclient.data.l[0]) == wmDeleteWindow &&
            handle != kNoWindow) {
          PostMessage(handle, kMsgClose);
        }
        break;
      case MapNotify:
        FollowIconicState(handle, true);
        break;
      case UnmapNotify:
        FollowIconicState(handle, false);
        break;
      case ConfigureNotify: {
        // A window manager may place a window elsewhere than asked: the layer follows, so
        // that input and drawing agree with the screen.
        platform::Window* w = detail::LookupWindow(handle);
        auto it = windows.find(handle);
        if (!w || it == windows.end())
          break;
        int x = 0, y = 0;
        ::Window child;
        XTranslateCoordinates(dpy, e.xconfigure.window, root, 0, 0, &x, &y, &child);
        Rect rect = w->WindowRect();
        if ((x != rect.left || y != rect.top) && it->second.mapped) {
          it->second.rect = Rect::FromXYWH(x, y, rect.Width(), rect.Height());
          w->SetPosition({x, y});
        }
        break;
      }
      default:
        break;
    }
  }
};

Display::Display(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

Display::~Display() = default;

std::unique_ptr<Display> Display::ConnectIfPresent(Reach* reach, std::chrono::milliseconds bound) {
  const char* name = std::getenv("DISPLAY");
  if (!name || !*name) {
    if (reach)
      *reach = Reach::kUnset;
    return nullptr;
  }
  return Connect(name, true, bound, reach);
}

std::unique_ptr<Display> Display::Connect(const std::string& name, bool sharedMemory,
                                          std::chrono::milliseconds bound, Reach* reach) {
  ::Display* dpy = nullptr;
  const OpenResult opened = OpenDisplayWithin(name, bound, &dpy);
  if (reach)
    *reach = opened == OpenResult::kOpened   ? Reach::kConnected
             : opened == OpenResult::kSilent ? Reach::kSilent
                                             : Reach::kRefused;
  if (!dpy)
    return nullptr;
  auto impl = std::make_unique<Impl>();
  if (!impl->Open(dpy, sharedMemory))
    return nullptr;
  return std::unique_ptr<Display>(new Display(std::move(impl)));
}

void Display::SyncNow() {
  impl_->SyncNow();
}

bool Display::PresentsThroughSharedMemory() const {
  return impl_->useShm;
}

void Display::SetPasteWait(std::chrono::milliseconds answer, std::chrono::milliseconds whole) {
  impl_->clipboardReader.SetPatience({answer, whole});
}

void Display::TakeRepeatsAsPairs() {
  impl_->heldKeys.Attach(impl_->dpy, false);
}

bool Display::InputMethodOpened() const {
  return impl_->ime.IsOpen();
}

uint64_t Display::WakeCount() const {
  return impl_->wakes.load(std::memory_order_relaxed);
}

}  // namespace platform::x11
