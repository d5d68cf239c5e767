"""The sample state machine: a controller resource that shows the runtime at work on an empty
node of the game scene. Its idle state pulses the node's scale and bobs it up and down for ever;
the trigger "hop" (an any-state transition of the root) enters the sub-machine Hop, whose state
Up lifts the node and lets it down once, sets "landed" when done and leaves through the exit,
which brings the root back to Idle. make_content.py writes it and places the node."""

PATH = "StateMachines/Demo"


def _param(pid, name, kind, **defaults):
    p = {"$type": "SerializedParameter", "$id": pid, "$name": name, "type": kind}
    p.update(defaults)
    return p


def _bound(pid):
    return {"constant": False, "parameter": {"$asset": pid}}


def _trigger(pid):
    return {"$type": "TriggerCondition", "parameter": {"parameter": {"$asset": pid}}}


def _tween(kind, end, seconds, iterations, **more):
    action = {"$type": "Quarn.StateMachine.Actions.Glide." + kind, "$name": kind,
              "sceneNode": _bound("self"), "endValue": {"value": end}, "isRelativ": True,
              "duration": {"value": seconds}, "iterations": iterations}
    action.update(more)
    return action


def controller():
    return {"class": "Quarn.SceneNodeStateMachine.SceneNodeController", "fields": {
        "id": "demo",
        "parameterList": [
            _param("self", "Self", "SceneNode"),
            _param("hop", "hop", "Trigger"),
            _param("landed", "landed", "Trigger"),
            _param("hops", "hops", "Int")],
        "rootGraph": {
            "$type": "SerializedStateMachine", "$id": "root", "$name": "Root",
            "defaultNode": {"$asset": "idle"},
            "anyStateTransitions": [{
                "$type": "Quarn.StateMachine.SerializedTransition", "$name": "Hop",
                "destinationGraph": {"$asset": "hopMachine"}, "conditions": [_trigger("hop")]}],
            "nodes": [{"$type": "SerializedState", "$id": "idle", "$name": "Idle", "actions": [
                _tween("TweenScale", [0.1, 0.1, 0.1], 0.8, -1),
                _tween("TweenPosition", [0, 0.05, 0], 1.2, -1, useLocalPosition=True)]}],
            "childGraphs": [{
                "$type": "SerializedStateMachine", "$id": "hopMachine", "$name": "Hop",
                "defaultNode": {"$asset": "up"},
                "nodes": [{"$type": "SerializedState", "$id": "up", "$name": "Up", "actions": [
                    _tween("TweenPosition", [0, 0.3, 0], 0.25, 2, useLocalPosition=True,
                           finishedTrigger=_bound("landed")),
                    {"$type": "Quarn.StateMachine.Actions.Parameter.SetInt", "$name": "Count",
                     "parameter": _bound("hops"), "value": {"value": 1}}],
                    "transitions": [{
                        # No destination: the exit, which returns the root to Idle.
                        "$type": "Quarn.StateMachine.SerializedTransition", "$name": "Down",
                        "conditions": [_trigger("landed")]}]}]}]}}}


def node():
    """The empty node that runs the controller in the game scene (it draws nothing)."""
    return {"name": "StateMachineDemo", "transform": {"position": [0, 0, 0]}, "components": [
        {"class": "Quarn.SceneNodeStateMachine.SceneNodeRuntime",
         "fields": {"controller": PATH}}]}
