// ItemList: the engine's one list container. A fixed pool of equal items carved from one area,
// with a circular free chain and a circular busy ring threaded through the items themselves.
// Misuse and exhaustion are fatal, with the list's name in the message.
#pragma once

#include <cstddef>

namespace vexa::core {

// Every item begins with these two links; payload records derive from it and must be
// trivially copyable (the area is raw zeroed memory and items never move).
struct ListItem {
  ListItem* next;
  ListItem* prev;
};

using ListCompare = int (*)(const ListItem* existing, const ListItem* added);

constexpr int kListStatic = 0;
constexpr int kListDynamic = 1;
constexpr int kListNameSize = 32;

struct ItemList {
  char name[kListNameSize];
  unsigned char* area;
  ListItem* free_sentinel;
  ListItem* busy_first;
  ListCompare compare;
  int item_size;
  int capacity;
  int busy_count;
  int storage;
};

void list_init(ItemList* list, int storage, const char* name, int item_size, int capacity, ListCompare compare);
void list_reset_free(ItemList* list);
void list_destroy(ItemList* list);
ListItem* list_take_free(ItemList* list);
ListItem* list_return_free(ListItem* item, ItemList* list);
void list_append(ListItem* item, ItemList* list);
void list_insert_sorted(ListItem* item, ItemList* list);
int list_remove(ListItem* item, ItemList* list);
ListItem* list_alloc(ItemList* list);
ListItem* list_release(ListItem* item, ItemList* list);
ListItem* list_first(const ItemList* list);
ListItem* list_last(const ItemList* list);

// Typed helpers for payload records derived from ListItem.
template <class T>
T* list_alloc_as(ItemList* list) { return static_cast<T*>(list_alloc(list)); }
template <class T>
T* list_first_as(const ItemList* list) { return static_cast<T*>(list_first(list)); }

// Visits every busy item in ring order; the callback may release the visited item.
template <class T, class F>
void list_for_each(const ItemList* list, F&& visit) {
  ListItem* first = list_first(list);
  if (!first) return;
  ListItem* item = first;
  int left = list->busy_count;
  while (item && left-- > 0) {
    ListItem* next = item->next;
    visit(static_cast<T*>(item));
    item = next;
  }
}

}  // namespace vexa::core
