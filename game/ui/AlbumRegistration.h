// Registers the album, the handbook, their parts and the methods their buttons bind to. Call once at
// start-up, after RegisterGameUiComponents and before the album is first opened.
#pragma once

void RegisterAlbumComponents();
