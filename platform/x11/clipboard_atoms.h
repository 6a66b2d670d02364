// The atoms of the CLIPBOARD selection's conversations, asked for in one round trip and
// shared by the side that offers the program's clipboard and the side that reads another
// program's.
//
// Include after the Xlib headers.
#pragma once

namespace platform::x11 {

struct ClipboardAtoms {
  Atom clipboard = 0;
  Atom targets = 0;
  Atom timestamp = 0;
  Atom utf8String = 0;
  Atom incr = 0;       // a large answer comes in parts
  Atom png = 0;        // "image/png"
  Atom pasteSlot = 0;  // the property our own requests are answered in

  void Intern(::Display* dpy) {
    char* names[] = {const_cast<char*>("CLIPBOARD"),
                     const_cast<char*>("TARGETS"),
                     const_cast<char*>("TIMESTAMP"),
                     const_cast<char*>("UTF8_STRING"),
                     const_cast<char*>("INCR"),
                     const_cast<char*>("image/png"),
                     const_cast<char*>("GC_CLIPBOARD_PASTE")};
    Atom atoms[7] = {};
    XInternAtoms(dpy, names, 7, False, atoms);
    clipboard = atoms[0];
    targets = atoms[1];
    timestamp = atoms[2];
    utf8String = atoms[3];
    incr = atoms[4];
    png = atoms[5];
    pasteSlot = atoms[6];
  }
};

}  // namespace platform::x11
