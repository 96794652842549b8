// VYQHomeEnum: the five tabs of the home tab bar. The values are fixed: other forms send them boxed
// as the user data of "SelectHubTag_" (the gold counter's plus sends 2, the store).
#pragma once

enum class VYQHomeEnum : int { None = 0, Career = 1, Store = 2, Home = 3, Vip = 4, Photo = 5 };
