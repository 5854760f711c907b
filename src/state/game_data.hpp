#pragma once
// The one access point to saved progress and settings. Every call goes straight to the preference
// store, so values another component writes there directly are seen at once.

#include <string>

#include "platform/core/ref.hpp"

// Something that shows the cash balance (the main menu); setCash refreshes it when one is present.
class CashDisplay {
  public:
    virtual ~CashDisplay() = default;
    virtual void updateCash() = 0;
    // The display currently shown, or none. It registers itself and reads as missing once destroyed.
    static void show(CashDisplay* display, kb::AliveToken token);
    static CashDisplay* current();

  private:
    static inline CashDisplay* display_ = nullptr;
    static inline kb::AliveToken token_;
};

class GameData {
  public:
    static GameData& Instance();

    int getCash() const;
    void setCash(int cash);
    // Adds to the stored balance, saturating (fares, rewarded videos, the chest).
    void addCash(int amount);
    // Takes a price from the stored balance; false (and nothing changes) when it does not cover it.
    bool spendCash(int price);
    int GetMusic() const;
    void SetMusic(int msc);
    int GetSound() const;
    void SetSound(int snd);
    int getMode() const;
    void SetMode(int mode);
    int GetLevelMonster() const;
    void SetLevelMonster(int lvl);
    int GetLevelminiTruck() const;
    void SetLevelminiTruck(int lvl);
    int GetLevelEuroTruck() const;
    void SetLevelEuroTruck(int lvl);
    int getLevelStar(int lvl, int mode) const;
    int getLevlCash(int lvl, int mode) const;
    void setTargetLevlCash(int lvl, int mode, int cash);
    int getTargetLevlCash(int lvl, int mode) const;
    void setTargetLevlStar(int lvl, int mode, int stars);
    int getTargetLevlStar(int lvl, int mode) const;
    int getLevlGold(int lvl) const;
    int GetisPurchased(int carIndex, int mode) const;
    // Always stores 3: owned.
    void SetisPurchased(int carIndex, int mode);
    int GetSelectedCar(int mode) const;
    void SetSelectedCar(int carIndex, int mode);
    int getMetrialID(int busid) const;
    void setMetrialID(int busid, int metrialId);
    int GetSelectedEnvironment(int lvl) const;
    void SetSelectedEnvironment(int level, int env);
    int GetSelectedvehicleType(int lvl) const;
    void SetSelectedvehicleType(int level, int type);
    int getLevelScore(int lvl) const;
    void SetLevelScore(int level, int score);
    int getisFinishLevel() const;
    void setisFinishLevel(int lvl);
    int getQualitySeting() const;
    void setQualitySetting(int qlty);

  private:
    GameData() = default;
};
