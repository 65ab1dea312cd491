#pragma once

// What the user has allowed the game to use (web camera, microphone) and the one request that
// may be pending while the user interface shows its dialog. This is a UI flow, not a privacy
// control: any script may answer the request, and access to the devices themselves is governed
// by the operating system's permissions. Main thread only (the script bindings check it).

class AsyncOperation;

// Authorization modes: a bit set.
enum UserAuthorizationMode
{
    kUserAuthorizationWebCam = 1,
    kUserAuthorizationMicrophone = 2,
};

// What the manager needs of the object model to show its dialog: a game object with the
// components "Transform" and "UserAuthorizationDialog". The scene layer installs them.
struct UserAuthorizationDialogHooks
{
    // Creates the active dialog object (empty name, hide flags 1); its instance ID, 0 on failure.
    int (*createDialog)();
    // Destroys the object with its components and children (the engine's high-level destroy).
    void (*destroyDialog)(int instanceID);
    // The object's component of class ID 114 (MonoBehaviour); null when the object is gone.
    void* (*getDialogBehaviour)(int instanceID);
};

class UserAuthorizationManager
{
public:
    UserAuthorizationManager() = default;
    // Completes a pending request as refused.
    ~UserAuthorizationManager();
    UserAuthorizationManager(const UserAuthorizationManager&) = delete;
    UserAuthorizationManager& operator=(const UserAuthorizationManager&) = delete;

    // An operation for the caller (one reference): done at once when every mode is allowed, or,
    // logged as an error, when a request is pending already; otherwise pending until the reply.
    AsyncOperation* RequestUserAuthorization(int modes);
    // The user's answer: a yes adds the requested modes. Either way the request completes.
    // remember is accepted and has no effect.
    void ReplyToUserAuthorizationRequest(bool reply, bool remember = false);
    // Whether every bit of modes is allowed.
    bool HasUserAuthorization(int modes) const { return (m_Authorized & modes) == modes; }
    // The pending request's modes; 0 when none.
    int GetUserAuthorizationRequestMode() const { return m_Requested; }
    // The dialog's script component while a request is pending (creating the dialog when it does
    // not exist); otherwise destroys a dialog left over and returns null.
    void* GetUserAuthorizationDialog();
    // Installs the object-model hooks the dialog is made with (null removes them).
    void SetDialogHooks(const UserAuthorizationDialogHooks* hooks) { m_Hooks = hooks; }

private:
    friend class PendingAuthorizationOperation;

    int m_Authorized = 0;
    int m_Requested = 0;
    AsyncOperation* m_PendingOperation = nullptr;
    int m_DialogInstanceID = 0;
    const UserAuthorizationDialogHooks* m_Hooks = nullptr;
};

// The process's manager.
UserAuthorizationManager& GetUserAuthorizationManager();
