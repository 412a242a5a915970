// The gameplay scene's one dialogue panel: lines are typed into its label one character at a
// time, and the panel opens and closes through its animator's "Open" flag.
#pragma once

#include <string>

#include "platform/core/Core.h"
#include "platform/ui/Widgets.h"

class DialogueManager : public ph::Behaviour {
public:
    // The manager created last; nobody checks for an earlier one.
    static ph::Ref<DialogueManager> Instance;

    // Where lines are typed. The level flow also writes the task text straight into it.
    ph::Ref<ph::RichText> Dialogue;
    // Carries an animator with the boolean "Open".
    ph::Ref<ph::GameObject> DialoguePanel;

    void awake() override;

    // Types the line and shows the panel for 6 s.
    void LoadDialogue(const std::string& line);
    // Types the line and opens the panel until something closes it.
    void LoadDialoguetime(const std::string& line);
    // Types the line; the panel is left alone (a Dialogue object opens it).
    void LoadDialogueforTimeLine(const std::string& line);
    // Opens the panel for 6 s, then closes it.
    void ShowDialoguePanel();
    // Cancels a timed show and closes the panel now.
    void StopDialog();

    // The two waiting routines behind the operations above; only the manager starts them.
    ph::Routine loadLetter(std::string sentence);
    ph::Routine ShowDialog();

    // Sets "Open" on the panel's animator; one error line when the panel or its animator is
    // missing. Dialogue objects use it too.
    void setPanelOpen(bool open);

private:
    void startTyping(const std::string& line);
};
