{"name": "UI/Gray"}
