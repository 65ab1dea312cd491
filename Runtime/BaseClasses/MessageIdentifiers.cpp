#include "Runtime/BaseClasses/MessageIdentifiers.h"

#include "Runtime/Utilities/InitCleanupRegistry.h"

// In the order of registration.
MessageIdentifier kEnterTrigger("OnTriggerEnter", 56 /* Collider */, nullptr, kMessageToScripts);
MessageIdentifier kExitTrigger("OnTriggerExit", 56 /* Collider */, nullptr, kMessageToScripts);
MessageIdentifier kStayTrigger("OnTriggerStay", 56 /* Collider */, nullptr, kMessageToScripts);
MessageIdentifier kEnterContact("OnCollisionEnter", kCollisionParameter, nullptr, kMessageToScripts);
MessageIdentifier kExitContact("OnCollisionExit", kCollisionParameter, nullptr, kMessageToScripts);
MessageIdentifier kStayContact("OnCollisionStay", kCollisionParameter, nullptr, kMessageToScripts);
MessageIdentifier kCollisionEnter2D("OnCollisionEnter2D", kCollision2DParameter, nullptr, kMessageToScripts);
MessageIdentifier kCollisionExit2D("OnCollisionExit2D", kCollision2DParameter, nullptr, kMessageToScripts);
MessageIdentifier kCollisionStay2D("OnCollisionStay2D", kCollision2DParameter, nullptr, kMessageToScripts);
MessageIdentifier kTriggerEnter2D("OnTriggerEnter2D", 53 /* Collider2D */, nullptr, kMessageToScripts);
MessageIdentifier kTriggerExit2D("OnTriggerExit2D", 53 /* Collider2D */, nullptr, kMessageToScripts);
MessageIdentifier kTriggerStay2D("OnTriggerStay2D", 53 /* Collider2D */, nullptr, kMessageToScripts);
MessageIdentifier kJointBreak2D("OnJointBreak2D", 230 /* Joint2D */, nullptr, kMessageToScripts);
MessageIdentifier kJointBreak("OnJointBreak", kFloatParameter, nullptr, kMessageToScripts);
MessageIdentifier kTransformChanged("OnTransformChanged", kIntParameter, nullptr, kMessageNoOptions);
MessageIdentifier kBeforeTransformParentChanged("OnBeforeTransformParentChanged", kNoParameter, nullptr, kMessageToScripts);
MessageIdentifier kTransformParentChanged("OnTransformParentChanged", kNoParameter, nullptr, kMessageToScripts);
MessageIdentifier kTransformChildrenChanged("OnTransformChildrenChanged", kNoParameter, nullptr, kMessageToScripts);
MessageIdentifier kParticleCollisionEvent("OnParticleCollision", 1 /* GameObject */, nullptr, kMessageToScripts);
MessageIdentifier kDidModifyValidity("OnDidModifyMeshValidity", kNoParameter, nullptr, kMessageNoOptions);
MessageIdentifier kDidDeleteMesh("OnDidModifyMeshDelete", 43 /* Mesh */, nullptr, kMessageNoOptions);
MessageIdentifier kDidModifyBounds("OnDidModifyMeshBounds", kNoParameter, nullptr, kMessageNoOptions);
MessageIdentifier kDidModifyMesh("OnDidModifyMesh", kNoParameter, nullptr, kMessageNoOptions);
MessageIdentifier kLayerChanged("OnLayersChanged", kNoParameter, nullptr, kMessageNoOptions);
MessageIdentifier kDestroyedComponentNotification("OnDestroyedComponent", kNoParameter, nullptr, kMessageOutsideTable);
MessageIdentifier kDidAddComponent("OnDidAddComponent", 2 /* Component */, nullptr, kMessageNoOptions);
MessageIdentifier kDidRemoveComponent("OnDidRemoveComponent", 2 /* Component */, nullptr, kMessageNoOptions);
MessageIdentifier kBecameVisible("OnBecameVisible", kNoParameter, nullptr, kMessageToScripts);
MessageIdentifier kBecameInvisible("OnBecameInvisible", kNoParameter, nullptr, kMessageToScripts);
MessageIdentifier kOnWillRenderObject("OnWillRenderObject", kNoParameter, nullptr, kMessageToScripts | kMessageSkipDisabledScripts);
MessageIdentifier kPreCull("OnPreCull", kNoParameter, nullptr, kMessageToScripts | kMessageSkipDisabledScripts);
MessageIdentifier kPostRender("OnPostRender", kNoParameter, nullptr, kMessageToScripts | kMessageSkipDisabledScripts);
MessageIdentifier kPreRender("OnPreRender", kNoParameter, nullptr, kMessageToScripts | kMessageSkipDisabledScripts);
MessageIdentifier kControllerColliderHit("OnControllerColliderHit", kScriptParameter, nullptr, kMessageToScripts);
MessageIdentifier kAnimatorMove("OnAnimatorMove", kNoParameter, nullptr, kMessageToScripts | kMessageSkipDisabledScripts);
MessageIdentifier kAnimatorMoveBuiltin("OnAnimatorMoveBuiltin", kAnimatorMoveParameter, nullptr, kMessageNoOptions);
MessageIdentifier kAnimatorIK("OnAnimatorIK", kIntParameter, nullptr, kMessageToScripts | kMessageSkipDisabledScripts);
MessageIdentifier kForceRecreateCollider("ForceRecreateCollider", kNoParameter, nullptr, kMessageNoOptions);
MessageIdentifier kServerInitialized("OnServerInitialized", kIntParameter, "NetworkPlayer", kMessageToScripts);
MessageIdentifier kPlayerConnected("OnPlayerConnected", kIntParameter, "NetworkPlayer", kMessageToScripts);
MessageIdentifier kConnectedToServer("OnConnectedToServer", kNoParameter, nullptr, kMessageToScripts);
MessageIdentifier kPlayerDisconnected("OnPlayerDisconnected", kIntParameter, "NetworkPlayer", kMessageToScripts);
MessageIdentifier kDisconnectedFromServer("OnDisconnectedFromServer", kIntParameter, "NetworkDisconnection", kMessageToScripts);
MessageIdentifier kConnectionAttemptFailed("OnFailedToConnect", kIntParameter, "NetworkConnectionError", kMessageToScripts);
MessageIdentifier kMasterServerConnectionAttemptFailed("OnFailedToConnectToMasterServer", kIntParameter, "NetworkConnectionError", kMessageToScripts);
MessageIdentifier kDisconnectedFromMasterServer("OnDisconnectedFromMasterServer", kIntParameter, "NetworkDisconnection", kMessageToScripts);
MessageIdentifier kMasterServerEvent("OnMasterServerEvent", kIntParameter, "MasterServerEvent", kMessageToScripts);
MessageIdentifier kSceneWasLoaded("OnLevelWasLoaded", kIntParameter, nullptr, kMessageToScripts);
MessageIdentifier kPlayerPause("OnApplicationPause", kBoolParameter, nullptr, kMessageToScripts);
MessageIdentifier kPlayerFocus("OnApplicationFocus", kBoolParameter, nullptr, kMessageToScripts);
MessageIdentifier kPlayerQuit("OnApplicationQuit", kNoParameter, nullptr, kMessageToScripts);
MessageIdentifier kTerrainChanged("OnTerrainChanged", kIntParameter, "TerrainChangedFlags", kMessageToScripts);
MessageIdentifier kDidModifyAnimatorController("OnDidModifyAnimatorController", kNoParameter, nullptr, kMessageNoOptions);
MessageIdentifier kDidModifyMotion("OnDidModifyMotion", kNoParameter, nullptr, kMessageNoOptions);
MessageIdentifier kDidDeleteMotion("OnDidDeleteMotion", kNoParameter, nullptr, kMessageNoOptions);
MessageIdentifier kDidVelocityChange("OnDidVelocityChange", kVelocityChangeParameter, nullptr, kMessageSkipDisabledScripts);
MessageIdentifier kDidModifyAvatar("OnDidModifyAvatar", kNoParameter, nullptr, kMessageNoOptions);
MessageIdentifier kOnRectTransformRemoved("OnRectTransformRemoved", kNoParameter, nullptr, kMessageToScripts);
MessageIdentifier kDidModifyAudioMixer("OnDidModifyAudioMixer", kNoParameter, nullptr, kMessageNoOptions);
MessageIdentifier kChangeAudioMixerFloat("OnChangeAudioMixerFloat", kAudioMixerFloatParameter, nullptr, kMessageNoOptions);
MessageIdentifier kChangeAudioMixerMute("OnChangeAudioMixerMute", kAudioMixerFlagParameter, nullptr, kMessageNoOptions);
MessageIdentifier kChangeAudioMixerSolo("OnChangeAudioMixerSolo", kAudioMixerFlagParameter, nullptr, kMessageNoOptions);
MessageIdentifier kChangeAudioMixerBypassGroupEffects("OnChangeAudioMixerBypassGroupEffects", kAudioMixerFlagParameter, nullptr, kMessageNoOptions);
MessageIdentifier kChangeAudioMixerBypassSingleEffect("OnChangeAudioMixerBypassSingleEffect", kAudioMixerFlagParameter, nullptr, kMessageNoOptions);
MessageIdentifier kOnRectTransformDimensionsChange("OnRectTransformDimensionsChange", kNoParameter, nullptr, kMessageToScripts);
MessageIdentifier kMovieEvent("OnMovieEvent", kIntParameter, nullptr, kMessageToScripts);
MessageIdentifier kCanvasGroupChanged("OnCanvasGroupChanged", kNoParameter, nullptr, kMessageToScripts);
MessageIdentifier kCanvasHierarchyChanged("OnCanvasHierarchyChanged", kNoParameter, nullptr, kMessageToScripts);
MessageIdentifier kDidDeleteBillboard("OnDidDeleteBillboard", 226 /* BillboardAsset */, nullptr, kMessageNoOptions);
MessageIdentifier kDidModifyBillboardBounds("OnDidModifyBillboardBounds", 226 /* BillboardAsset */, nullptr, kMessageNoOptions);
MessageIdentifier kUpdateCollider2D("OnUpdateCollider2D", kUpdateCollider2DParameter, nullptr, kMessageNoOptions);

namespace
{
MessageIdentifier* const kBuiltinMessages[] = {
    &kEnterTrigger,
    &kExitTrigger,
    &kStayTrigger,
    &kEnterContact,
    &kExitContact,
    &kStayContact,
    &kCollisionEnter2D,
    &kCollisionExit2D,
    &kCollisionStay2D,
    &kTriggerEnter2D,
    &kTriggerExit2D,
    &kTriggerStay2D,
    &kJointBreak2D,
    &kJointBreak,
    &kTransformChanged,
    &kBeforeTransformParentChanged,
    &kTransformParentChanged,
    &kTransformChildrenChanged,
    &kParticleCollisionEvent,
    &kDidModifyValidity,
    &kDidDeleteMesh,
    &kDidModifyBounds,
    &kDidModifyMesh,
    &kLayerChanged,
    &kDestroyedComponentNotification,
    &kDidAddComponent,
    &kDidRemoveComponent,
    &kBecameVisible,
    &kBecameInvisible,
    &kOnWillRenderObject,
    &kPreCull,
    &kPostRender,
    &kPreRender,
    &kControllerColliderHit,
    &kAnimatorMove,
    &kAnimatorMoveBuiltin,
    &kAnimatorIK,
    &kForceRecreateCollider,
    &kServerInitialized,
    &kPlayerConnected,
    &kConnectedToServer,
    &kPlayerDisconnected,
    &kDisconnectedFromServer,
    &kConnectionAttemptFailed,
    &kMasterServerConnectionAttemptFailed,
    &kDisconnectedFromMasterServer,
    &kMasterServerEvent,
    &kSceneWasLoaded,
    &kPlayerPause,
    &kPlayerFocus,
    &kPlayerQuit,
    &kTerrainChanged,
    &kDidModifyAnimatorController,
    &kDidModifyMotion,
    &kDidDeleteMotion,
    &kDidVelocityChange,
    &kDidModifyAvatar,
    &kOnRectTransformRemoved,
    &kDidModifyAudioMixer,
    &kChangeAudioMixerFloat,
    &kChangeAudioMixerMute,
    &kChangeAudioMixerSolo,
    &kChangeAudioMixerBypassGroupEffects,
    &kChangeAudioMixerBypassSingleEffect,
    &kOnRectTransformDimensionsChange,
    &kMovieEvent,
    &kCanvasGroupChanged,
    &kCanvasHierarchyChanged,
    &kDidDeleteBillboard,
    &kDidModifyBillboardBounds,
    &kUpdateCollider2D
};

InitCleanupRegistration gBuiltinMessagesRegistration(RegisterBuiltinMessageIdentifiers, ClearBuiltinMessageIdentifiers, 0);
}

void RegisterBuiltinMessageIdentifiers(void*)
{
    dynamic_array<MessageIdentifier*>& registered = MessageIdentifier::GetRegisteredMessages();
    for (MessageIdentifier* message : kBuiltinMessages)
        registered.push_back(message);
}

void ClearBuiltinMessageIdentifiers(void*)
{
    MessageIdentifier::ClearRegisteredMessages();
}
