/*
 * Copies the store's records field by field into the separate types the room windows use, so a
 * later change in the store does not show in a record already handed out. A new field must be
 * added here as well, or it keeps its default.
 */
#include "lobby/play/store_records.h"

namespace lobby {

RoomClass RoomClassOf(const GameInfo& g) {
  RoomClass c;
  c.id = g.id;
  c.type = g.type;
  c.opentype = g.opentype;
  c.roomnum = g.roomnum;
  c.gamekey = g.gamekey;
  c.classname = g.classname;
  c.rulelink = g.rulelink;
  c.installed = g.installed;
  c.matchitemids = g.matchitemids;
  c.srvinfo = g.srvinfo;
  c.activelink = g.activelink;
  return c;
}

RoomRecord RoomRecordOf(const RoomInfo& r) {
  RoomRecord record;
  record.roomid = r.roomid;
  record.itemid = r.itemid;
  record.roomname = r.roomname;
  record.gamename = r.gamename;
  record.roomtype = r.roomtype;
  record.ratio = r.ratio;
  // The one field that changes its name on the way: number becomes online.
  record.online = r.number;
  record.total = r.total;
  record.tablenum = r.tablenum;
  record.playernum = r.playernum;
  record.gamekey = r.gamekey;
  record.bhot = r.bhot;
  record.activity = r.activity;
  return record;
}

}  // namespace lobby
