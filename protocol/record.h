// Common base of every message record: Read zeroes the record and reads its fields from the
// stream in wire order; Write writes them. Records are plain, trivially copyable structures
// whose members all start at zero, so copies for the handlers are plain byte copies.
#pragma once

#include "protocol/bin_stream.h"
#include "protocol/record_io.h"

template <typename T>
struct Record {
  // Zeroes the record, then reads it. Throws the codec's exceptions; on a throw the record
  // holds whatever was read so far and the caller drops the message.
  void Read(BinStream& s) {
    T& self = static_cast<T&>(*this);
    record_io::Zero(self);
    record_io::Reader reader(s);
    T::Serialize(reader, self);
  }
  // Throws biosexception(2) when the stream has too little room.
  void Write(BinStream& s) const {
    record_io::Writer writer(s);
    T::Serialize(writer, static_cast<const T&>(*this));
  }
};
