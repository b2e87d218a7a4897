#pragma once
// Whether a level can still be won: the orders left need something bought that the money no
// longer covers, and nothing the player has can still be sold for them.
class cLevel;
class cPlayer;
class iGardenServices;
class iRulesWorld;

// True when the mission has orders left and none of them can go on: no ware that an order
// takes (directly or through its factories) is on the field, in the bin, in the car, on its
// way or in a factory's stock; no animal that makes such a ware stands on the field; and the
// seeds and animals they need, of those the shop offers, all cost more than the money there
// is. False as long as any order can go on.
bool IsMissionOutOfReach(cLevel& level, iGardenServices& services, iRulesWorld& rules, const cPlayer& player);
