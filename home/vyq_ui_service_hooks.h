// Installs the game services the UI widgets use (VYQUIServices): the picture, video and player
// services, the gallery saver, ads, analytics and
// plain web requests. The game entry calls it once at start-up, before
// the first form opens.
#pragma once

void VYQInstallUIServices();
