// Base::CPacket: one event of the socket layer on its way to the dispatcher thread (an
// accepted connection, a callback change, a close), and the singly linked queue that carries
// such packets. Packets come from their own free list. Received and outgoing bytes never
// travel in packets: they stay in their connection's own buffers.
#pragma once

#include <cstdint>

#include "base/memory_pool.h"

namespace Base {

class CConnect;
class IConnectCallback;

enum PacketKind : int32_t {
  PT_ACCEPT = 1,         // an accepted connection is ready
  PT_SETCALLBACK = 2,    // install the callback carried in the packet
  PT_CLOSE_ACTIVE = 3,   // closed because this side closed it
  PT_CLOSE_PASSIVE = 4,  // closed by the peer or by an error
};

class CPacket final : public CMemoryPool_Public<CPacket, 5> {
 public:
  CPacket(CConnect* connection, int32_t packetKind) : connect(connection), kind(packetKind) {}

  CPacket* next = nullptr;
  CConnect* connect = nullptr;
  int32_t kind = PT_ACCEPT;
  IConnectCallback* callback = nullptr;  // PT_SETCALLBACK only
};

// A FIFO of packets. Not synchronised: its owner guards it.
class PacketQueue {
 public:
  PacketQueue() = default;
  PacketQueue(const PacketQueue&) = delete;
  PacketQueue& operator=(const PacketQueue&) = delete;
  PacketQueue(PacketQueue&& other) noexcept : head_(other.head_), tail_(other.tail_) {
    other.head_ = other.tail_ = nullptr;
  }
  ~PacketQueue() { DeleteAll(); }

  bool Empty() const { return head_ == nullptr; }
  CPacket* Front() const { return head_; }

  void Push(CPacket* packet) {
    packet->next = nullptr;
    if (tail_)
      tail_->next = packet;
    else
      head_ = packet;
    tail_ = packet;
  }
  // Moves every packet of `other` to the back of this queue, in order.
  void Append(PacketQueue& other) {
    if (other.Empty())
      return;
    if (tail_)
      tail_->next = other.head_;
    else
      head_ = other.head_;
    tail_ = other.tail_;
    other.head_ = other.tail_ = nullptr;
  }
  CPacket* Pop() {
    CPacket* packet = head_;
    if (packet) {
      head_ = packet->next;
      if (!head_)
        tail_ = nullptr;
      packet->next = nullptr;
    }
    return packet;
  }
  void DeleteAll() {
    while (CPacket* packet = Pop())
      delete packet;
  }

 private:
  CPacket* head_ = nullptr;
  CPacket* tail_ = nullptr;
};

}  // namespace Base
