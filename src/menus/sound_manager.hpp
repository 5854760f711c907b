#pragma once
// The one sound component of every scene: picks the background music when the scene starts and plays
// the short effects other components ask for, all through the audio source on its own object.

#include "platform/core/component.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/ref.hpp"
#include "platform/media/audio.hpp"

class SoundManager : public kb::Component {
  public:
    // Taken from the manager's own object when it starts.
    kb::Ref<kb::AudioSource> btnSoundSource{"btnSoundSource"};
    kb::ClipRef btnSoundClip;   // button click
    kb::ClipRef btnSoundClip2;  // go chime
    kb::ClipRef count;          // counting tick
    kb::ClipRef win;            // win jingle
    kb::ClipRef collision;      // collision thud
    kb::ClipRef Horn;           // horn
    kb::ClipRef busdoor;        // bus door
    kb::Ref<kb::GameObject> MusicBG1{"MusicBG1"};
    kb::Ref<kb::GameObject> MusicBG2{"MusicBG2"};

    // Always played, overlapping whatever plays.
    void btnClickSound();
    void btnbusDoor();
    void btnGOSound();
    void btnCount();
    // Dropped (not queued) while the shared source is playing anything.
    void btnwin();
    void btnCollision();
    void btnHorn();

  protected:
    void onStarted() override;

  private:
    kb::AudioSource& source();
    void playAlways(const kb::ClipRef& clip, float volumeScale);
    void playIfQuiet(const kb::ClipRef& clip, float volumeScale);
};

// Stops the menu music object at once: its own audio source, and those of the tunes it holds (the
// sound player hangs the two tunes under it).
void disableMusicSources(kb::GameObject& music);
