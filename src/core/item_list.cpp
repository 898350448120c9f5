// ItemList operations: constant-time pool allocation, busy ring, sorted insertion.
#include "core/item_list.h"

#include <cstdlib>
#include <cstring>

#include "core/log.h"

namespace vexa::core {

namespace {
// Items lie item_size bytes apart, not sizeof(ListItem), since each slot holds a whole item with
// its links at the front. With 48-byte items, k = 2 is at byte 96.
ListItem* item_at(ItemList* list, int k) {
  return reinterpret_cast<ListItem*>(list->area + static_cast<std::size_t>(k) * list->item_size);
}

// Null links mark an item that is in no ring. list_take_free and list_remove clear them, and this
// check relies on that to catch a double insertion.
void check_insert(const ListItem* item, const ItemList* list) {
  if (!list) fatal_error("Attempt to insert item to NULL list.\n");
  if (item->next || item->prev) fatal_error("Attempt to insert not removed item in list: %s\n", list->name);
}

// In a ring, linking before the first item puts the new one at the end. The head pointer is left
// to the caller.
void link_before(ListItem* item, ListItem* at) {
  item->next = at;
  item->prev = at->prev;
  at->prev->next = item;
  at->prev = item;
}
}  // namespace

// A dynamic list gets its area here, while a static one must have area set beforehand. Existing
// contents of a static area are erased.
void list_init(ItemList* list, int storage, const char* name, int item_size, int capacity, ListCompare compare) {
  if (storage == kListDynamic) {
    list->area = static_cast<unsigned char*>(std::calloc(static_cast<std::size_t>(capacity), static_cast<std::size_t>(item_size)));
    if (!list->area) fatal_error("Out of memory allocating dynamic list: %s\n", name);
  } else if (!list->area) {
    fatal_error("Attempt to init static list but area is NULL in list: %s\n", name);
  }
  std::memset(list->area, 0, static_cast<std::size_t>(capacity) * static_cast<std::size_t>(item_size));
  list->storage = storage;
  list->item_size = item_size;
  list->capacity = capacity;
  // Must be zero before list_reset_free, which does nothing while items are busy.
  list->busy_count = 0;
  list->compare = compare;
  std::strncpy(list->name, name, kListNameSize - 1);
  // strncpy writes no terminator when the name fills the space.
  list->name[kListNameSize - 1] = '\0';
  if (std::strlen(name) > kListNameSize - 1) log_printf(3, "Name '%s' was truncated.\n", name);
  list->busy_first = nullptr;
  list->free_sentinel = nullptr;
  list_reset_free(list);
}

// Links all slots into the free ring, but only when no item is busy, since relinking would break
// the busy ring.
void list_reset_free(ItemList* list) {
  if (!list || list->busy_count != 0 || !list->area || list->capacity < 1) return;
  for (int k = 0; k < list->capacity; ++k) {
    ListItem* item = item_at(list, k);
    // The remainder closes the ring: with capacity 4, slot 3 is followed by slot 0, and slot 0 is
    // preceded by slot 3.
    item->next = item_at(list, (k + 1) % list->capacity);
    item->prev = item_at(list, (k + list->capacity - 1) % list->capacity);
  }
  // Slot 0 only anchors the free ring and is never handed out, so a list of capacity 4 supplies
  // three items.
  list->free_sentinel = item_at(list, 0);
  list->busy_first = nullptr;
}

// A static area stays with its owner; a dynamic one is freed, and pointers to its items become
// invalid.
void list_destroy(ItemList* list) {
  if (list->storage == kListDynamic) {
    std::free(list->area);
    list->area = nullptr;
  }
  list->free_sentinel = nullptr;
  list->busy_first = nullptr;
  list->compare = nullptr;
  list->item_size = 0;
  list->capacity = 0;
  list->busy_count = 0;
}

// Returns null when only the sentinel is left. The item is then in neither ring and not counted
// until it is appended, inserted or returned.
ListItem* list_take_free(ItemList* list) {
  if (!list) fatal_error("Attempt to get free item from NULL list.\n");
  ListItem* sentinel = list->free_sentinel;
  if (!sentinel || sentinel->next == sentinel) return nullptr;
  ListItem* item = sentinel->next;
  item->prev->next = item->next;
  item->next->prev = item->prev;
  item->next = item->prev = nullptr;
  return item;
}

// Returned items join the end of the free ring while list_take_free takes from the front, so a
// slot is reused as late as possible. Only the links change; the item's data stays.
ListItem* list_return_free(ListItem* item, ItemList* list) {
  check_insert(item, list);
  link_before(item, list->free_sentinel);
  return item;
}

void list_append(ListItem* item, ItemList* list) {
  check_insert(item, list);
  if (!list->busy_first) {
    list->busy_first = item;
    item->next = item->prev = item;
  } else {
    link_before(item, list->busy_first);
  }
  ++list->busy_count;
}

// The busy ring must already be in order. The item goes before the first one that compares equal
// or greater, so among equals the latest insertion comes first.
void list_insert_sorted(ListItem* item, ItemList* list) {
  check_insert(item, list);
  if (!list->compare) fatal_error("Attempt to sort insert without compare in list: %s\n", list->name);
  ListItem* first = list->busy_first;
  if (!first) {
    // list_append counts the item itself, hence the return before the increment below.
    list_append(item, list);
    return;
  }
  if (list->compare(first, item) >= 0) {
    link_before(item, first);
    list->busy_first = item;
  } else {
    ListItem* at = first;
    for (ListItem* p = first->next; p != first; p = p->next) {
      if (list->compare(p, item) >= 0) {
        at = p;
        break;
      }
    }
    link_before(item, at);  // at == first: the end of the ring
  }
  ++list->busy_count;
}

// Returns the number of items still busy. Membership is not checked: an item of another list would
// upset this list's count.
int list_remove(ListItem* item, ItemList* list) {
  if (!list) fatal_error("Attempt to get busy item from NULL list.\n");
  if (!item) fatal_error("Attempt to remove NULL item from list %s\n.", list->name);
  if (!item->next || !item->prev) fatal_error("Attempt to remove item with NULL next/prev from list %s\n.", list->name);
  if (item->next == item) {
    list->busy_first = nullptr;
  } else {
    // The head moves on before the links are cleared, so the next item becomes the first.
    if (list->busy_first == item) list->busy_first = item->next;
    item->prev->next = item->next;
    item->next->prev = item->prev;
  }
  item->next = item->prev = nullptr;
  return --list->busy_count;
}

// Running out is fatal here, whereas list_take_free reports it with null.
ListItem* list_alloc(ItemList* list) {
  ListItem* item = list_take_free(list);
  if (!item) fatal_error("Out of items in list %s.\n", list->name);
  list_append(item, list);
  return item;
}

// Removal comes first because it clears the links that list_return_free requires to be null. A
// loop over the busy ring must fetch the next item before releasing the current one.
ListItem* list_release(ListItem* item, ItemList* list) {
  list_remove(item, list);
  return list_return_free(item, list);
}

ListItem* list_first(const ItemList* list) { return list ? list->busy_first : nullptr; }

// The predecessor of the first item is the last, so no walk is needed.
ListItem* list_last(const ItemList* list) {
  return list && list->busy_first ? list->busy_first->prev : nullptr;
}

}  // namespace vexa::core
