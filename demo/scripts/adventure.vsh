// Shared names of the adventure "The Light of Morvessa": the main character, the directions and
// the music areas (the music changes only when the area does).
const HERO = "hero";
const NORTH = 0; const EAST = 4; const SOUTH = 8; const WEST = 12;
const AREA_TITLE = 1; const AREA_QUAY = 2; const AREA_SHED = 3; const AREA_TOWER = 4; const AREA_END = 5;
// where the main character came from, for the place it appears at; FROM_NONE when the screen is
// entered again from a menu or a loaded game, where it stays where it stood
const FROM_NONE = -1; const FROM_TITLE = 0; const FROM_QUAY = 1; const FROM_SHED = 2; const FROM_CLIFF = 3; const FROM_TOWER = 4;
