#pragma once
// The level script engine as the level reaches it: the grid and the level sets parse a
// level's start script for the one command they read themselves (the custom ground), the
// grid reports a missing marker as a script error, and a Glimmet record fires its square's
// trigger. The engine, parser and runner, is the play screen's (play/RScriptEngine.h); the
// hosts hand it over, and without one nothing is parsed and nothing fires.

class cRSquare;

class cRLevelScriptEngine
{
public:
    virtual ~cRLevelScriptEngine() = default;

    // Fills the commands from a script text: Start, one per command, Stop.
    virtual void Parse(const char* text) = 0;
    // The commands of the last parse: how many, and each one's id (RSCRIPT_...) and text.
    virtual int CommandCount() const = 0;
    virtual int CommandId(int index) const = 0;
    virtual const char* CommandText(int index) const = 0;
    // Stops the running script and shows the error as the engine shows its own.
    virtual void ReportError(int kind, const char* detail) = 0;
    // A Glimmet of the square fires its square's trigger with the event (rest or enter).
    virtual void FireSquareTrigger(cRSquare& square, int event) = 0;
};
